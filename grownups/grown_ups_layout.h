#pragma once
// The rows of the parents' corner, from the length of their lists, in design units of the
// grown-ups' frame: the family tabs and the settings row (the settings and the report button).
// Up to the lengths the game has always had, each row is what it was; a longer list narrows
// its tabs, or wraps the settings into two lines in the same band, so that it stays inside the
// frame and its text stays readable on the small screen class.
#include <cstddef>
#include <vector>

namespace grown_ups {

struct Box {
  float x, y, width, height;  // lower-left corner and size
};

// The tabs of `count` families, whose row ends where the three tabs have always ended and runs
// no further left than the room beside the title and the children button; tabs too many for
// one line wrap into lines in the band above the page, whose lowest line starts a little
// under `y`.
std::vector<Box> familyTabBoxes(size_t count, float y);
// The mark under the shown tab (one of familyTabBoxes(count, y)).
Box familyTabMarker(const Box& tab, float y);

// `count` buttons across the frame's bottom band. With `smallScreen` (the 480 x 320 classes,
// where the text is set larger) a button needs more room before the row wraps.
std::vector<Box> settingsRowBoxes(size_t count, bool smallScreen);

}  // namespace grown_ups
