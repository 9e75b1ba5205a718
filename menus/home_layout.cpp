#include "menus/home_layout.h"

#include <algorithm>

namespace menus {

namespace {

constexpr ButtonPlace kTriangle[] = {{{512, 534}}, {{262, 234}}, {{762, 234}}};
constexpr int kColumns = 3;
// The grid's rows lie between these heights: above the bottom edge, below the more-games
// button's lowest point while it pulses.
constexpr float kGridTop = 626, kGridBottom = 90;

}  // namespace

std::vector<ButtonPlace> homeButtonPlaces(size_t count) {
  if (count <= std::size(kTriangle)) return {kTriangle, kTriangle + count};
  const int rows = int((count + kColumns - 1) / kColumns);
  const float rowHeight = (kGridTop - kGridBottom) / float(rows);
  const float columnWidth = 1024.0f / kColumns;
  const float scale = std::min({1.0f, 0.92f * rowHeight / kCategoryButtonSize.height,
                                0.92f * columnWidth / kCategoryButtonSize.width});
  auto cell = [&](int row, int column) {
    return ButtonPlace{{columnWidth * (float(column) + 0.5f), kGridTop - rowHeight * (float(row) + 0.5f)}, scale};
  };
  // The first three keep the triangle's corners: top middle, bottom left, bottom right; the
  // others fill the free cells in reading order.
  std::vector<std::pair<int, int>> cells = {{0, 1}, {rows - 1, 0}, {rows - 1, kColumns - 1}};
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < kColumns; ++column)
      if (std::find(cells.begin(), cells.end(), std::pair{row, column}) == cells.end()) cells.push_back({row, column});
  std::vector<ButtonPlace> places;
  for (size_t i = 0; i < count; ++i) places.push_back(cell(cells[i].first, cells[i].second));
  return places;
}

}  // namespace menus
