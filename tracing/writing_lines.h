#pragma once
// Glyphs set out on writing lines: each at its true size against the lines, moved and scaled by
// one map from the glyph's own design coordinates to the board's (the same tables and pictures
// as the glyph's own board). Left to right on one line, or on two where one line would make the
// letters smaller than kSmallestUnit. Shared by the word boards and the glyph board's lines.
// Pure geometry: no scene.
#include <optional>
#include <span>
#include <vector>

#include "platform/base/geometry.h"
#include "shell/family.h"

namespace tracing::lines {

// Letter units: the baseline is y = 0, the midline 10, the top line 20, the descender line -10.
inline constexpr double kMidline = 10, kTopLine = 20, kDescender = -10;
// The smallest letter unit in design units: an x-height of 62, no less than the glyph boards'
// checkpoint box (60, the game's finger), so a bowl is never narrower than a fingertip.
inline constexpr double kSmallestUnit = 6.2;
// The largest: the glyph boards' own letters (a short word is not blown up past them).
inline constexpr double kLargestUnit = 20.0;
// Between two print letters' inked edges, in letter units.
inline constexpr double kLetterGap = 2.5;

// One glyph's design coordinates to the board's: board = offset + scale * design.
struct LetterMap {
  double scale = 1;
  engine::Point offset{0.f, 0.f};
  engine::Point operator()(engine::Point design) const {
    return {float(offset.x + scale * design.x), float(offset.y + scale * design.y)};
  }
};

struct LaidLetter {
  char letter = 0;
  const shell::FamilyDescription* family = nullptr;
  int glyph = 0;  // its alphabetCNT in the family
  LetterMap map;
  engine::Rect ink;  // board design coordinates: its picture's drawn shape, pen included
  int line = 0;
  bool joinedToPrevious = false;  // a cursive join: its entry stroke meets the letter before's exit
};

struct WritingLine {
  double baseline = 0;  // board design y
  double left = 0, right = 0;
};

struct WordLayout {
  std::vector<LaidLetter> letters;
  std::vector<WritingLine> lines;
  double unit = 0;  // design units per letter unit
  double midline(int line) const { return lines[size_t(line)].baseline + kMidline * unit; }
  double topLine(int line) const { return lines[size_t(line)].baseline + kTopLine * unit; }
  double descender(int line) const { return lines[size_t(line)].baseline + kDescender * unit; }
};

// One glyph to set out: `glyph` is its alphabetCNT in `family`.
struct GlyphToLay {
  char letter = 0;
  const shell::FamilyDescription* family = nullptr;
  int glyph = 0;
};

// The glyphs laid out in `area` (design coordinates); none when there are none, or a glyph
// does not know its place on the lines or has no strokes.
std::optional<WordLayout> layoutGlyphs(std::span<const GlyphToLay> glyphs, engine::Rect area);

}  // namespace tracing::lines
