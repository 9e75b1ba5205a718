#include "grownups/grown_ups_layout.h"

#include <algorithm>

namespace grown_ups {

namespace {

constexpr float kTabWidth = 100, kTabGap = 15, kTabHeight = 64;
// The right end of the three tabs (640 + 3 x 115 - 15) and the first x clear of the title and
// the children button.
constexpr float kTabsEnd = 970, kTabsStart = 640;
// Narrower than this a tab wraps: in lines to the page's right edge, in the band above the page.
constexpr float kNarrowestTab = 52, kWrappedEnd = 1012, kWrappedGap = 6, kBandBelow = 4, kBandHeight = 90;

constexpr float kRowLeft = 12, kRowWidth = 1000, kRowBottom = 10, kRowHeight = 66, kButtonGap = 8;
// The narrowest button whose label stays readable at the class's text size.
constexpr float kNarrowest = 150, kNarrowestSmall = 190;

}  // namespace

std::vector<Box> familyTabBoxes(size_t count, float y) {
  if (count == 0) return {};
  std::vector<Box> boxes;
  const float step = std::min(kTabWidth + kTabGap, (kTabsEnd - kTabsStart + kTabGap) / float(count));
  if (step - kTabGap >= kNarrowestTab) {
    const float first = kTabsEnd + kTabGap - step * float(count);
    for (size_t i = 0; i < count; ++i) boxes.push_back({first + step * float(i), y, step - kTabGap, kTabHeight});
    return boxes;
  }
  const float room = kWrappedEnd - kTabsStart + kWrappedGap;
  const size_t fit = std::max<size_t>(1, size_t(room / (kNarrowestTab + kWrappedGap)));
  const size_t lines = (count + fit - 1) / fit, perLine = (count + lines - 1) / lines;
  const float pitch = room / float(perLine);
  const float height = (kBandHeight - kWrappedGap * float(lines - 1)) / float(lines);
  const float top = y - kBandBelow + kBandHeight;
  for (size_t i = 0; i < count; ++i) {
    const size_t line = i / perLine, column = i % perLine;
    boxes.push_back({kTabsStart + pitch * float(column), top - float(line + 1) * height - float(line) * kWrappedGap,
                     pitch - kWrappedGap, height});
  }
  return boxes;
}

Box familyTabMarker(const Box& tab, float y) {
  // Under a tab of the one line as it has always been; in the narrow gap under a wrapped one.
  if (tab.y == y) return {tab.x, y - 10, tab.width, 8};
  return {tab.x, tab.y - kWrappedGap + 1, tab.width, kWrappedGap - 2};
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
