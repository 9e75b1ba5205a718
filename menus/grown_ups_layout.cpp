#include "menus/grown_ups_layout.h"

#include <algorithm>

namespace grown_ups {

namespace {

constexpr float kTabWidth = 100, kTabGap = 15, kTabHeight = 64;
// The right end of the three tabs (640 + 3 x 115 - 15) and the first x clear of the title.
constexpr float kTabsEnd = 970, kTabsStart = 460;

constexpr float kRowLeft = 12, kRowWidth = 1000, kRowBottom = 10, kRowHeight = 66, kButtonGap = 8;
// The narrowest button whose label stays readable at the class's text size.
constexpr float kNarrowest = 150, kNarrowestSmall = 190;

}  // namespace

std::vector<Box> familyTabBoxes(size_t count, float y) {
  if (count == 0) return {};
  const float step = std::min(kTabWidth + kTabGap, (kTabsEnd - kTabsStart + kTabGap) / float(count));
  const float first = kTabsEnd + kTabGap - step * float(count);
  std::vector<Box> boxes;
  for (size_t i = 0; i < count; ++i) boxes.push_back({first + step * float(i), y, step - kTabGap, kTabHeight});
  return boxes;
}

std::vector<Box> settingsRowBoxes(size_t count, bool smallScreen) {
  if (count == 0) return {};
  const float narrowest = smallScreen ? kNarrowestSmall : kNarrowest;
  const size_t lines = kRowWidth / float(count) - kButtonGap >= narrowest ? 1 : 2;
  const size_t perLine = (count + lines - 1) / lines;
  const float step = kRowWidth / float(perLine), height = (kRowHeight - kButtonGap * float(lines - 1)) / float(lines);
  std::vector<Box> boxes;
  for (size_t i = 0; i < count; ++i) {
    const size_t line = i / perLine, column = i % perLine;
    const float y = kRowBottom + (kRowHeight - height) - float(line) * (height + kButtonGap);
    boxes.push_back({kRowLeft + step * float(column), y, step - kButtonGap, height});
  }
  return boxes;
}

}  // namespace grown_ups
