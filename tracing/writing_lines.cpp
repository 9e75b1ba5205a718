#include "tracing/writing_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace tracing::lines {

namespace {

using engine::Point;

// The glyph pictures' pen (tools/assetgen: the fill's width and the outline reaching past it),
// in the glyph's design units.
constexpr double kHalfPen = 22.0 + 5.0;
// Letter units between the lines of a two-line word (the first's descender, the second's top).
constexpr double kLineGap = 2.0;
// A join leaves from an exit that ends no higher than the midline and at the letter's right.
constexpr double kHighestExit = kMidline + 1.5;

// One letter in its own letter units (slanted as its family writes it).
struct Letter {
  char letter = 0;
  const shell::FamilyDescription* family = nullptr;
  int glyph = 0;
  shell::GlyphOnLines onLines;
  double left = 0, right = 0, halfPen = 0;  // the centre lines' extent, and the pen's half
  double bottom = 0, top = 0;               // how far its centre lines reach on the lines
  std::optional<Point> exit;                 // where a join to the next letter leaves
  std::vector<Point> entry;                  // the first stroke, where a join comes in
  double x = 0;                              // where its origin sits along the line
  bool joined = false;
};

Point inLetterUnits(const shell::GlyphOnLines& on, Point design) {
  return {float((design.x - on.origin.x) / on.unit), float((design.y - on.origin.y) / on.unit)};
}

// A family of joined letters: one offered with the cursive model alone.
bool isCursive(const shell::FamilyDescription& family) {
  return family.models.size() == 1 && std::string_view(family.models[0]) == "cursive";
}

std::optional<Letter> letterOf(const GlyphToLay& g) {
  Letter l;
  l.letter = g.letter;
  l.family = g.family;
  l.glyph = g.glyph;
  if (!l.family) return std::nullopt;
  const shell::GlyphData* data = l.family->glyph(l.glyph);
  const shell::GlyphCentreLines strokes = l.family->strokesOf(l.glyph);
  if (!data || data->onLines.unit <= 0 || strokes.empty()) return std::nullopt;
  l.onLines = data->onLines;
  l.halfPen = kHalfPen / l.onLines.unit;
  l.left = std::numeric_limits<double>::max();
  l.right = std::numeric_limits<double>::lowest();
  for (const shell::CentreLine& stroke : strokes)
    for (Point p : stroke.points) {
      const Point q = inLetterUnits(l.onLines, p);
      l.left = std::min(l.left, double(q.x));
      l.right = std::max(l.right, double(q.x));
      l.bottom = std::min(l.bottom, double(q.y));
      l.top = std::max(l.top, double(q.y));
    }
  if (isCursive(*l.family)) {
    for (Point p : strokes.front().points) l.entry.push_back(inLetterUnits(l.onLines, p));
    // The exit: the stroke end furthest right at or below the midline (the lifts, dots and
    // crossings, end higher or further left).
    for (const shell::CentreLine& stroke : strokes) {
      if (stroke.points.size() < 4) continue;
      const Point end = inLetterUnits(l.onLines, stroke.points.back());
      if (end.y <= kHighestExit && (!l.exit || end.x > l.exit->x)) l.exit = end;
    }
    if (l.exit && l.exit->x < l.right - 3.0) l.exit.reset();
  }
  return l;
}

// Where along the entry stroke the join meets it: the first point as high as the exit.
// An entry that starts higher (a, c, d, g, o, q come in from below the midline) is met where
// the exit's rise would reach it.
std::optional<Point> joinPoint(const Letter& next, Point exit) {
  if (next.entry.empty()) return std::nullopt;
  const Point first = next.entry.front();
  if (first.y > exit.y + 0.5) return Point{float(first.x - 0.6 * (first.y - exit.y)), exit.y};
  for (Point p : next.entry)
    if (p.y >= exit.y) return p;
  return std::nullopt;
}

// Sets each letter's x along one line starting at 0; the line's inked width in letter units.
double setOut(std::vector<Letter>& letters, size_t begin, size_t end) {
  double cursor = 0;
  for (size_t i = begin; i < end; ++i) {
    Letter& l = letters[i];
    l.joined = false;
    if (i > begin && letters[i - 1].exit) {
      const Letter& before = letters[i - 1];
      const Point exit{float(before.exit->x + before.x), before.exit->y};
      if (auto meet = joinPoint(l, *before.exit)) {
        l.x = exit.x - meet->x;
        l.joined = true;
      }
    }
    if (!l.joined) l.x = cursor + (i > begin ? kLetterGap : 0) + l.halfPen - l.left;
    cursor = std::max(cursor, l.x + l.right + l.halfPen);
  }
  const double start = letters[begin].x + letters[begin].left - letters[begin].halfPen;
  for (size_t i = begin; i < end; ++i) letters[i].x -= start;
  return cursor - start;
}
}  // namespace

std::optional<WordLayout> layoutGlyphs(std::span<const GlyphToLay> glyphs, engine::Rect area) {
  if (glyphs.empty()) return std::nullopt;
  std::vector<Letter> letters;
  for (const GlyphToLay& g : glyphs) {
    auto l = letterOf(g);
    if (!l) return std::nullopt;
    letters.push_back(std::move(*l));
  }
  // Room above the top line and below the descender line for the pen.
  // Lines as tall as the writing lines, or as a cursive capital's loop above them.
  double pen = 0, above = kTopLine, below = kDescender;
  for (const Letter& l : letters) pen = std::max(pen, l.halfPen), above = std::max(above, l.top), below = std::min(below, l.bottom);
  const double lineHeight = above - below + 2 * pen;
  const double width = area.size.width, height = area.size.height;

  const double oneLineWidth = setOut(letters, 0, letters.size());
  double unit = std::min({width / oneLineWidth, height / lineHeight, kLargestUnit});
  size_t split = letters.size();
  if (unit < kSmallestUnit && letters.size() > 1) {
    // The break that makes the wider line narrowest.
    double best = std::numeric_limits<double>::max();
    for (size_t k = 1; k < letters.size(); ++k) {
      const double w = std::max(setOut(letters, 0, k), setOut(letters, k, letters.size()));
      if (w < best) best = w, split = k;
    }
    unit = std::min({width / best, height / (2 * lineHeight + kLineGap), kLargestUnit});
  }

  WordLayout out;
  out.unit = unit;
  const int lineCount = split < letters.size() ? 2 : 1;
  const double block = lineCount * lineHeight + (lineCount - 1) * kLineGap;
  const double top = area.origin.y + area.size.height / 2 + block * unit / 2;
  for (int line = 0; line < lineCount; ++line) {
    const size_t begin = line == 0 ? 0 : split, end = line == 0 ? split : letters.size();
    const double lineWidth = setOut(letters, begin, end);
    WritingLine w;
    w.baseline = top - (pen + above + line * (lineHeight + kLineGap)) * unit;
    w.left = area.origin.x + (width - lineWidth * unit) / 2;
    w.right = w.left + lineWidth * unit;
    out.lines.push_back(w);
    for (size_t i = begin; i < end; ++i) {
      const Letter& l = letters[i];
      LaidLetter laid;
      laid.letter = l.letter;
      laid.family = l.family;
      laid.glyph = l.glyph;
      laid.line = line;
      laid.joinedToPrevious = l.joined;
      // board = lineOrigin + unit * (design - origin) / glyphUnit
      laid.map.scale = unit / l.onLines.unit;
      laid.map.offset = {float(w.left + l.x * unit - laid.map.scale * l.onLines.origin.x),
                         float(w.baseline - laid.map.scale * l.onLines.origin.y)};
      double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = std::numeric_limits<double>::lowest(), y1 = x1;
      for (const shell::CentreLine& stroke : l.family->strokesOf(l.glyph))
        for (Point p : stroke.points) {
          const Point q = laid.map(p);
          x0 = std::min(x0, double(q.x)), x1 = std::max(x1, double(q.x));
          y0 = std::min(y0, double(q.y)), y1 = std::max(y1, double(q.y));
        }
      const double halfPen = kHalfPen * laid.map.scale;
      laid.ink = engine::Rect(float(x0 - halfPen), float(y0 - halfPen), float(x1 - x0 + 2 * halfPen),
                              float(y1 - y0 + 2 * halfPen));
      out.letters.push_back(laid);
    }
  }
  return out;
}

}  // namespace tracing::lines
