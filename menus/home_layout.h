#pragma once
// Where the home screen puts its category buttons, from how many it offers: up to three in the
// places the game has always had (one above, two below), more in a grid of three columns whose
// rows shrink to fit under the more-games button, the first three keeping their corners of the
// triangle. Design points; the scale multiplies the buttons' own (0.5, 0.6).
#include <cstddef>
#include <vector>

#include "platform/base/geometry.h"

namespace menus {

struct ButtonPlace {
  engine::Point at;
  float scale = 1.0f;
};

// The design size of a category button at scale 1 (its picture at 0.5 by 0.6).
inline constexpr engine::Size kCategoryButtonSize{240, 252};

std::vector<ButtonPlace> homeButtonPlaces(size_t count);

// The way to the words (its picture at this design scale): top right, right of the top
// button and above the grid's rows, left of the parents' button.
inline constexpr engine::Point kWordsButtonAt{830, 692};
inline constexpr float kWordsButtonScale = 0.52f;

}  // namespace menus
