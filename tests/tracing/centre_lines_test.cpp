// The centre lines compiled into the game are the asset generator's lines, and each stroke
// carries exactly the checkpoints that lie on it, in the taught order.
#include <gtest/gtest.h>

#include <map>

#include "board.h"
#include "guide_geometry.h"

namespace tracing_test {
namespace {

TEST(CentreLines, CompiledTablesEqualTheStrokeFile) {
  const auto file = readStrokes();
  ASSERT_EQ(file.size(), 63u + 52u);
  std::map<std::string, size_t> perFamily;
  for (const auto& g : file) {
    SCOPED_TRACE(testing::Message() << g.family << " " << g.glyph);
    ++perFamily[g.family];
    const tracing::GlyphCentreLines compiled = familyNamed(g.family).strokesOf(g.glyph);
    ASSERT_EQ(compiled.size(), g.strokes.size());
    for (size_t s = 0; s < compiled.size(); ++s) {
      const auto& points = compiled[s].points;
      ASSERT_EQ(points.size(), g.strokes[s].size()) << "stroke " << s;
      for (size_t i = 0; i < points.size(); ++i) ASSERT_EQ(points[i], g.strokes[s][i]) << "stroke " << s << " point " << i;
    }
  }
  for (const auto& [name, count] : perFamily) {
    EXPECT_EQ(count, familyNamed(name).centreLines.size()) << name;
    EXPECT_EQ(count, familyNamed(name).glyphs.size()) << name;
  }
  EXPECT_EQ(perFamily.size(), 5u);
  EXPECT_TRUE(tracing::numbers().strokesOf(0).empty());
  EXPECT_TRUE(tracing::numbers().strokesOf(12).empty());
}

// Read in stroke order, the checkpoints are 0 .. n-1 of the glyph's table, each once, and each
// checkpoint's marker centre lies on the stroke that lists it.
TEST(CentreLines, EachStrokeListsTheCheckpointsOnIt) {
  for (const auto* family : {&tracing::capitalLetters(), &tracing::smallLetters(), &tracing::numbers(),
                             &tracing::cursiveCapitalLetters(), &tracing::cursiveSmallLetters()}) {
    for (int n = 1; n <= family->lastGlyph; ++n) {
      SCOPED_TRACE(testing::Message() << "glyph " << n << " of the family ending at " << family->lastGlyph);
      const auto& table = family->glyph(n)->points;
      int expected = 0;
      for (const tracing::CentreLine& stroke : family->strokesOf(n)) {
        for (int c : stroke.checkpoints) {
          ASSERT_EQ(c, expected++);
          const Point marker = table[size_t(c)] + Point{82, -30};
          EXPECT_LT(distanceToLine(stroke.points, marker), 1.0f) << "checkpoint " << c;
        }
      }
      EXPECT_EQ(expected, int(table.size()));
    }
  }
}

}  // namespace
}  // namespace tracing_test
