// The glyph board on writing lines, as the parents may choose: the glyph at its true size on the
// lines, judged as on its own board under one map; off, the board as it has always been.
#include <gtest/gtest.h>

#include <algorithm>

#include "board.h"
#include "platform/store/memory_store.h"
#include "shell/children.h"
#include "shell/parent_settings.h"

namespace tracing_lines_test {
namespace {

using engine::Point;
using tracing_test::Board;
using tracing_test::GlyphStrokes;

struct Case {
  const char* family;
  const char* label;
};
// Capitals, small letters reaching up and down, a number and cursive letters.
constexpr Case kCases[] = {{"capital", "A"},       {"capital", "M"},       {"small", "b"},
                           {"small", "g"},         {"number", "3"},        {"small-cursive", "f"},
                           {"capital-cursive", "G"}};

int glyphOf(const tracing::FamilyDescription& family, std::string_view label) {
  for (int i = 0; i < family.glyphCount; ++i)
    if (family.cellLabel(i) == label) return i + 1;
  return 0;
}

const GlyphStrokes& strokesOf(const std::string& family, int glyph) {
  static const std::vector<GlyphStrokes> all = tracing_test::readStrokes();
  for (const auto& g : all)
    if (g.family == family && g.glyph == glyph) return g;
  static const GlyphStrokes none;
  return none;
}

// A fresh store with the lines chosen, and glyph n's board on it.
TracingScene* openOnLines(Board& b, const std::string& family, int glyph, bool on = true) {
  engine::Director::shared().setStore(engine::MemoryStore::create());
  shell::chooseParentSetting(b.store(), shell::ParentSetting::WritingLines, on);
  b.clearEvents();
  return tracing_test::enterFamily(b, family, glyph);
}

// The glyph's centre lines moved by the board's map, the finger where the paint lands (scaled
// with the glyph, as the checkpoints' hit boxes are).
void traceOnLines(Board& b, const TracingScene& scene, const GlyphStrokes& g, bool backwards) {
  const tracing::lines::LetterMap& map = scene.writingLines()->letters.front().map;
  std::vector<std::vector<Point>> strokes = g.strokes;
  if (backwards) {
    std::reverse(strokes.begin(), strokes.end());
    for (auto& s : strokes) std::reverse(s.begin(), s.end());
  }
  const float sx = float(shell::layoutScaleX()), sy = float(shell::layoutScaleY());
  for (const auto& line : strokes) {
    auto at = [&](size_t i) {
      const Point p = map(line[i]) + tracing_test::kPaintOffset * float(map.scale);
      return Point{p.x * sx, p.y * sy};
    };
    b.downDesign(at(0));
    for (size_t i = 1; i < line.size(); ++i) b.moveDesign(at(i));
    b.upDesign(at(line.size() - 1));
  }
}

TEST(WritingLinesBoard, TaughtOrderEarnsThreeStarsAndBackwardsNone) {
  for (bool small : {false, true}) {
    Board b(small ? 480 : 1024, small ? 320 : 768, small);
    for (const Case& c : kCases) {
      const auto& family = tracing_test::familyNamed(c.family);
      const int glyph = glyphOf(family, c.label);
      SCOPED_TRACE(testing::Message() << c.family << " " << c.label << (small ? " 480x320" : " 1024x768"));
      ASSERT_GT(glyph, 0);
      const GlyphStrokes& g = strokesOf(c.family, glyph);
      ASSERT_FALSE(g.strokes.empty());
      const std::string key = family.ratingKey(glyph - 1);

      TracingScene* scene = openOnLines(b, c.family, glyph);
      ASSERT_NE(scene, nullptr);
      ASSERT_TRUE(scene->writingLines().has_value());
      traceOnLines(b, *scene, g, false);
      ASSERT_TRUE(scene->drawingLocked()) << "hits " << scene->hitCount() << " of " << scene->checkpointCount();
      b.wait(0.5);
      EXPECT_EQ(b.store().getString(key), "3") << "hits " << testing::PrintToString(b.hits());

      scene = openOnLines(b, c.family, glyph);
      traceOnLines(b, *scene, g, true);
      b.wait(0.5);
      if (scene->drawingLocked()) {
        EXPECT_EQ(b.store().getString(key), "0");
      } else {
        EXPECT_FALSE(b.wrote(key));
      }
    }
  }
}

// The checkpoints are the glyph's table under the one map, and the glyph sits on the lines:
// its ink inside the paint's area, its centre lines down to the baseline (or the descender line)
// and up to the top line (or the midline), as its place on the lines says.
TEST(WritingLinesBoard, CheckpointsAreTheTableUnderOneMapAndTheGlyphSitsOnTheLines) {
  Board b;
  for (const Case& c : kCases) {
    const auto& family = tracing_test::familyNamed(c.family);
    const int glyph = glyphOf(family, c.label);
    SCOPED_TRACE(testing::Message() << c.family << " " << c.label);
    TracingScene* scene = openOnLines(b, c.family, glyph);
    ASSERT_TRUE(scene->writingLines().has_value());
    const tracing::lines::WordLayout& lines = *scene->writingLines();
    const tracing::lines::LaidLetter& laid = lines.letters.front();
    const shell::GlyphData* data = family.glyph(glyph);
    ASSERT_EQ(scene->checkpoints()->count(), data->points.size());
    for (size_t i = 0; i < data->points.size(); ++i) {
      const Point want = laid.map(data->points[i]), got = scene->checkpoints()->at(i);
      EXPECT_NEAR(got.x, want.x, 0.01) << i;
      EXPECT_NEAR(got.y, want.y, 0.01) << i;
    }
    // The lines' own unit: no larger than the glyph's own board draws it, never below a finger.
    EXPECT_LE(laid.map.scale, 20.0 / data->onLines.unit + 1e-9);
    EXPECT_GE(lines.unit, tracing::lines::kSmallestUnit);
    const engine::Rect area{274.5f, 265.f, 475.f, 420.f};
    EXPECT_GE(laid.ink.minX(), area.minX() - 0.01);
    EXPECT_LE(laid.ink.maxX(), area.maxX() + 0.01);
    EXPECT_GE(laid.ink.minY(), area.minY() - 0.01);
    EXPECT_LE(laid.ink.maxY(), area.maxY() + 0.01);
    // Its origin on the baseline: the glyph's letter (0, 0) lands there.
    EXPECT_NEAR(laid.map(data->onLines.origin).y, lines.lines.front().baseline, 0.01);
    // The pictures under the same map: centred where the map takes the glyph board's centre.
    const Point centre = laid.map({512.f, 482.f});
    for (const engine::Sprite* picture : {scene->glyphSprite().get(), scene->arrowSprite()}) {
      EXPECT_NEAR(picture->getPositionX(), centre.x, 0.01);
      EXPECT_NEAR(picture->getPositionY(), centre.y, 0.01);
    }
  }
  // x-height letters against ascenders: b reaches the top line, g the midline and below the
  // baseline towards the descender line.
  auto reach = [&](const char* family, const char* label) {
    TracingScene* scene = openOnLines(b, family, glyphOf(tracing_test::familyNamed(family), label));
    const auto& lines = *scene->writingLines();
    double top = -1e9, bottom = 1e9;
    for (const auto& stroke : tracing_test::familyNamed(family).strokesOf(alphabetCNT))
      for (Point p : stroke.points) {
        const Point q = lines.letters.front().map(p);
        top = std::max(top, double(q.y)), bottom = std::min(bottom, double(q.y));
      }
    const double base = lines.lines.front().baseline;
    return std::pair{(top - base) / lines.unit, (bottom - base) / lines.unit};
  };
  const auto [bTop, bBottom] = reach("small", "b");
  EXPECT_NEAR(bTop, tracing::lines::kTopLine, 2.5);
  EXPECT_NEAR(bBottom, 0, 2.5);
  const auto [gTop, gBottom] = reach("small", "g");
  EXPECT_NEAR(gTop, tracing::lines::kMidline, 2.5);
  EXPECT_LT(gBottom, -3.0);
  EXPECT_GE(gBottom, tracing::lines::kDescender - 1.0);
}

// Off by default, on a tap's choice, kept per child; off, the board places the glyph as always.
TEST(WritingLinesBoard, TheSettingIsOffByDefaultAndEachChildsOwn) {
  Board b;
  TracingScene* scene = openOnLines(b, "small", 1, false);
  EXPECT_FALSE(scene->writingLines().has_value());
  const shell::GlyphData* data = tracing_test::familyNamed("small").glyph(1);
  for (size_t i = 0; i < data->points.size(); ++i) {
    EXPECT_EQ(scene->checkpoints()->at(i).x, data->points[i].x);
    EXPECT_EQ(scene->checkpoints()->at(i).y, data->points[i].y);
  }

  engine::Director::shared().setStore(engine::MemoryStore::create());
  engine::KeyValueStore& store = b.store();
  EXPECT_FALSE(shell::parentSettingOn(store, shell::ParentSetting::WritingLines));
  const auto ella = shell::addChild(store, "Ella");
  ASSERT_TRUE(ella.child.has_value());
  shell::chooseParentSetting(store, shell::ParentSetting::WritingLines, true);  // the first child
  EXPECT_TRUE(shell::parentSettingOn(store, shell::ParentSetting::WritingLines));
  shell::playAs(store, *ella.child);
  EXPECT_FALSE(shell::parentSettingOn(store, shell::ParentSetting::WritingLines));
  shell::playAs(store, shell::children(store).front());
  EXPECT_TRUE(shell::parentSettingOn(store, shell::ParentSetting::WritingLines));
  alphabetCNT = 1;
  engine::Director::shared().runWithScene(tracing_test::familyNamed("small").boardScene());
  b.frame();
  EXPECT_TRUE(b.board()->writingLines().has_value());
}

}  // namespace
}  // namespace tracing_lines_test
