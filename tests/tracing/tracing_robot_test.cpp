// A robot child traces every glyph of every family along the asset generator's centre lines,
// with the finger held where the paint lands on the line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "board.h"
#include "shell/native_entry_testing.h"
#include "tracing/stroke_guide.h"

namespace tracing_test {
namespace {

const std::vector<GlyphStrokes>& allStrokes() {
  static const std::vector<GlyphStrokes> strokes = readStrokes();
  return strokes;
}

TEST(TracingRobot, StrokeFileCoversEveryGlyph) {
  std::map<std::string, int> perFamily;
  for (const auto& g : allStrokes()) {
    ++perFamily[g.family];
    EXPECT_FALSE(g.strokes.empty()) << g.family << " " << g.glyph;
  }
  size_t playable = 0;
  for (const auto& family : shell::families()) {
    if (!family.hasBoard()) continue;
    ++playable;
    EXPECT_EQ(perFamily[family.id], family.glyphCount) << family.id;
  }
  EXPECT_EQ(perFamily.size(), playable);
}

// The taught order earns three stars, the praise line and the next glyph, also with the
// finger up to 10 units to either side of the line.
TEST(TracingRobot, TaughtOrderEarnsThreeStarsOnEveryGlyph) {
  Board b;
  for (float offLine : {0.f, 10.f, -10.f}) {
    for (const auto& g : allStrokes()) {
      SCOPED_TRACE(testing::Message() << g.family << " " << g.glyph << " off line " << offLine);
      const auto& family = familyNamed(g.family);
      TracingScene* scene = enterAfresh(b, g.family, g.glyph);
      ASSERT_NE(scene, nullptr);
      for (const auto& stroke : g.strokes) traceStroke(b, stroke, offLine);
      ASSERT_TRUE(scene->drawingLocked()) << "hits " << scene->hitCount() << " of " << scene->checkpointCount();
      b.wait(1.2);
      const std::string rating = b.store().getString(family.ratingKey(g.glyph - 1));
      EXPECT_EQ(rating, "3") << "hits " << testing::PrintToString(b.hits());
      auto* filled = engine::Director::shared().textureCache().addImage("StarFill_3.png");
      EXPECT_EQ(scene->popupStar1()->getTexture(), filled);
      EXPECT_EQ(scene->popupStar2()->getTexture(), filled);
      EXPECT_EQ(scene->popupStar3()->getTexture(), filled);
      EXPECT_TRUE(b.played("App_vocal_1.mp3"));
      if (g.glyph < family.glyphCount) {
        EXPECT_EQ(b.store().getString(family.lockKey(g.glyph)), "1");
      } else {
        EXPECT_FALSE(b.wrote(family.lockKey(g.glyph)));
      }
    }
  }
}

// A stroke no longer than a few units: a dot, which a child may give as a plain tap.
bool isDot(const std::vector<Point>& line) {
  for (Point p : line)
    if ((p - line.front()).length() > 10) return false;
  return true;
}

// The dots of i and j given as plain taps, with no move, still earn three stars.
TEST(TracingRobot, DotsGivenAsPlainTapsEarnThreeStars) {
  std::vector<std::string> dotted;
  for (const auto& g : allStrokes()) {
    if (std::none_of(g.strokes.begin(), g.strokes.end(), isDot)) continue;
    dotted.push_back(g.family + " " + std::to_string(g.glyph));
    SCOPED_TRACE(dotted.back());
    Board b;
    TracingScene* scene = enterFamily(b, g.family, g.glyph);
    for (const auto& stroke : g.strokes) {
      if (!isDot(stroke)) {
        traceStroke(b, stroke, 0);
        continue;
      }
      const Point at = stroke[stroke.size() / 2] + kPaintOffset;
      b.downDesign(at);
      b.upDesign(at);
    }
    ASSERT_TRUE(scene->drawingLocked()) << "hits " << testing::PrintToString(b.hits());
    b.wait(1.2);
    EXPECT_EQ(b.store().getString(familyNamed(g.family).ratingKey(g.glyph - 1)), "3");
    EXPECT_TRUE(b.played("App_vocal_1.mp3"));
  }
  EXPECT_EQ(dotted, (std::vector<std::string>{"small 9", "small 10", "small-cursive 9", "small-cursive 10",
                                              "small-slanted 9", "small-slanted 10", "small-exit 9", "small-exit 10"}));
}

// On a 960 x 640 phone the layout is 480 x 320 and every axis is scaled on its own; the taught
// order still earns three stars.
TEST(TracingRobot, TaughtOrderEarnsThreeStarsOnASmallScreen) {
  Board b(960, 640, true);
  ASSERT_EQ(screenSize.width, 480);
  const float sx = float(shell::layoutScaleX()), sy = float(shell::layoutScaleY());
  for (const auto& g : allStrokes()) {
    SCOPED_TRACE(testing::Message() << g.family << " " << g.glyph);
    TracingScene* scene = enterAfresh(b, g.family, g.glyph);
    for (const auto& stroke : g.strokes) {
      auto at = [&](Point p) { return Point{(p.x + kPaintOffset.x) * sx, (p.y + kPaintOffset.y) * sy}; };
      b.downDesign(at(stroke.front()));
      for (Point p : stroke) b.moveDesign(at(p));
      b.upDesign(at(stroke.back()));
    }
    ASSERT_TRUE(scene->drawingLocked()) << "hits " << testing::PrintToString(b.hits());
    b.wait(1.2);
    EXPECT_EQ(b.store().getString(familyNamed(g.family).ratingKey(g.glyph - 1)), "3")
        << "hits " << testing::PrintToString(b.hits());
  }
}

// The stroke guide changes nothing of a trace: every glyph traced in the taught order and in
// reverse stroke order, the first stroke begun while the demonstration runs and the second
// while the idle hint runs, gives the same hits, rating, store writes and sounds with the
// guide on as with it off.
TEST(TracingRobot, StrokeGuideChangesNoHitRatingOrStoreWrite) {
  struct Outcome {
    std::vector<int> hits;
    std::vector<std::pair<std::string, std::string>> writes;
    std::vector<std::string> sounds;
    bool finished = false;
  };
  Board b;
  auto play = [&b](const GlyphStrokes& g, bool reversed, bool withGuide) {
    shell::setGameSettingsForTests({.strokeGuide = withGuide});
    TracingScene* scene = enterAfresh(b, g.family, g.glyph);
    EXPECT_EQ(scene->strokeGuide() != nullptr, withGuide);
    b.wait(2.3);
    if (withGuide) { EXPECT_EQ(scene->strokeGuide()->strokeShown(), 0) << "the demonstration is on"; }
    std::vector<const std::vector<Point>*> order;
    for (const auto& stroke : g.strokes) order.push_back(&stroke);
    if (reversed) std::reverse(order.begin(), order.end());
    for (size_t s = 0; s < order.size(); ++s) {
      traceStroke(b, *order[s], 0);
      if (s != 0 || scene->drawingLocked()) continue;
      b.wait(5.2);
      if (withGuide) { EXPECT_TRUE(scene->strokeGuide()->strokeShown()) << "the hint is on"; }
    }
    b.wait(1.2);
    // When a glyph was traced is the wall clock's, which may pass a minute between two plays;
    // the time practised written here is the previous board's, which left as this one came.
    auto writes = b.storeWrites();
    std::erase_if(writes, [](const auto& w) { return w.first.starts_with("Practice_Day"); });
    for (auto& [key, value] : writes)
      if (key.ends_with("_When")) value = "(time)";
    return Outcome{b.hits(), writes, b.sounds(), scene->drawingLocked()};
  };
  for (bool reversed : {false, true}) {
    for (const auto& g : allStrokes()) {
      SCOPED_TRACE(testing::Message() << g.family << " " << g.glyph << (reversed ? " reversed" : ""));
      const Outcome off = play(g, reversed, false), on = play(g, reversed, true);
      if (!reversed) { EXPECT_TRUE(off.finished); }
      EXPECT_EQ(on.finished, off.finished);
      EXPECT_EQ(on.hits, off.hits);
      EXPECT_EQ(on.writes, off.writes);
      EXPECT_EQ(on.sounds, off.sounds);
    }
  }
}

// Strokes traced last first: the rating is the one the glyph's table gives for the in-order
// count (a second reading of the star tables), and most glyphs lose stars for it.
TEST(TracingRobot, ReverseStrokeOrderEarnsWhatTheTablesGive) {
  // Lowest in-order count for "1", "2", "3" by checkpoint count and rule (0 where impossible).
  auto expectedRating = [](const std::string& family, int glyph, int n, int inOrder) {
    struct Row { int lo1, lo2, lo3; };
    Row row{};
    // (the cursive letters have 7, 10 or 12 checkpoints)
    const bool fr = family == "small" && (glyph == 6 || glyph == 18);
    const bool j = family == "small" && glyph == 10;
    if (n == 10) row = {4, 6, 7};
    else if (n == 7) row = {3, 5, 6};
    else if (n == 12) row = {4, 6, 9};
    else if (fr) row = {0, 3, 6};
    else if (j) row = {0, 3, 5};
    else row = {0, 0, 3};  // capital I, small i and l, the number 1
    if (row.lo3 && inOrder >= row.lo3) return "3";
    if (row.lo2 && inOrder >= row.lo2) return "2";
    if (row.lo1 && inOrder >= row.lo1) return "1";
    return "0";
  };
  int finished = 0, multiStroke = 0, lowered = 0;
  Board b;
  for (const auto& g : allStrokes()) {
    if (g.strokes.size() < 2) continue;
    ++multiStroke;
    SCOPED_TRACE(testing::Message() << g.family << " " << g.glyph);
    const auto& family = familyNamed(g.family);
    const auto& data = *family.glyph(g.glyph);
    TracingScene* scene = enterAfresh(b, g.family, g.glyph);
    for (auto s = g.strokes.rbegin(); s != g.strokes.rend(); ++s) traceStroke(b, *s, 0);
    int inOrder = 0;
    for (int i = 0; i < scene->checkpointCount(); ++i) inOrder += scene->hitOrder()[i] == i;
    if (!scene->drawingLocked()) {
      EXPECT_FALSE(data.completion.isMet(scene->hitCount()));
      continue;
    }
    ++finished;
    EXPECT_EQ(scene->inOrderCount(), inOrder);
    b.wait(1.2);
    const std::string rating = b.store().getString(family.ratingKey(g.glyph - 1));
    EXPECT_EQ(rating, expectedRating(g.family, g.glyph, scene->checkpointCount(), inOrder))
        << "hits " << testing::PrintToString(b.hits());
    lowered += rating != "3";
  }
  EXPECT_GT(lowered, 20);
  EXPECT_GE(multiStroke, 30);
  EXPECT_GT(finished, 20);
}

// The whole glyph traced backwards, last stroke first and each from its end: it earns no star,
// or does not finish where a gate keeps a checkpoint closed.
TEST(TracingRobot, GlyphTracedBackwardsEarnsNoStar) {
  Board b;
  for (const auto& g : allStrokes()) {
    SCOPED_TRACE(testing::Message() << g.family << " " << g.glyph);
    TracingScene* scene = enterAfresh(b, g.family, g.glyph);
    for (auto s = g.strokes.rbegin(); s != g.strokes.rend(); ++s)
      traceStroke(b, std::vector<Point>(s->rbegin(), s->rend()), 0);
    b.wait(1.2);
    const std::string key = familyNamed(g.family).ratingKey(g.glyph - 1);
    if (scene->drawingLocked()) {
      EXPECT_EQ(b.store().getString(key), "0") << "hits " << testing::PrintToString(b.hits());
      EXPECT_TRUE(b.played("A AW THAT'S NOT RIGHT .mp3"));
    } else {
      EXPECT_FALSE(b.wrote(key));
    }
  }
}

// The print models' families, each traced as a child's unsteady finger would: every point of
// the centre lines moved by up to 10 units either way on each axis (seeds 1 to 4) still earns
// three stars; the glyph traced backwards, or its strokes taken last first, earns none.
TEST(TracingRobot, PrintModelsEarnThreeStarsWithAShakyFingerAndNoneTheWrongWay) {
  const std::set<std::string> models = {"capital-slanted", "small-slanted", "number-slanted",
                                        "capital-exit",    "small-exit",    "number-exit"};
  auto ratingOf = [](Board& b, const GlyphStrokes& g, const std::vector<std::vector<Point>>& strokes) {
    TracingScene* scene = enterAfresh(b, g.family, g.glyph);
    for (const auto& stroke : strokes) {
      b.downDesign(stroke.front());
      for (Point p : stroke) b.moveDesign(p);
      b.upDesign(stroke.back());
    }
    if (!scene->drawingLocked()) return std::string("unfinished");
    b.wait(0.5);  // the popup opens 0.4 s after the lift and writes the rating
    return b.store().getString(familyNamed(g.family).ratingKey(g.glyph - 1));
  };
  Board b;
  int traced = 0;
  for (const auto& g : allStrokes()) {
    if (!models.count(g.family)) continue;
    ++traced;
    SCOPED_TRACE(testing::Message() << g.family << " " << g.glyph);
    for (unsigned seed = 1; seed <= 4; ++seed) {
      std::mt19937 random(seed);
      std::uniform_real_distribution<float> shake(-10.f, 10.f);
      std::vector<std::vector<Point>> shaky;
      for (const auto& stroke : g.strokes) {
        shaky.emplace_back();
        for (Point p : stroke) shaky.back().push_back(p + kPaintOffset + Point{shake(random), shake(random)});
      }
      EXPECT_EQ(ratingOf(b, g, shaky), "3") << "seed " << seed << " hits " << testing::PrintToString(b.hits());
    }
    std::vector<std::vector<Point>> backwards, lastFirst;
    for (auto s = g.strokes.rbegin(); s != g.strokes.rend(); ++s) {
      lastFirst.emplace_back();
      for (Point p : *s) lastFirst.back().push_back(p + kPaintOffset);
      backwards.emplace_back(lastFirst.back().rbegin(), lastFirst.back().rend());
    }
    EXPECT_THAT(ratingOf(b, g, backwards), testing::AnyOf("0", "unfinished")) << testing::PrintToString(b.hits());
    if (g.strokes.size() > 1) {
      EXPECT_THAT(ratingOf(b, g, lastFirst), testing::AnyOf("0", "unfinished")) << testing::PrintToString(b.hits());
    }
  }
  EXPECT_EQ(traced, 2 * (26 + 26 + 11));
}

// A glyph that must be traced whole does not finish with one checkpoint left out.
TEST(TracingRobot, ExactlyGlyphWithOneCheckpointMissedDoesNotFinish) {
  const std::pair<std::string, int> exactly[] = {{"capital", 9}, {"small", 6},  {"small", 9}, {"small", 10},
                                                 {"small", 12},  {"small", 18}, {"number", 2}};
  for (const auto& [familyName, glyph] : exactly) {
    const GlyphStrokes* g = nullptr;
    for (const auto& s : allStrokes())
      if (s.family == familyName && s.glyph == glyph) g = &s;
    ASSERT_NE(g, nullptr);
    const auto& data = *familyNamed(familyName).glyph(glyph);
    ASSERT_TRUE(data.completion.exactly);
    for (int missed : {int(data.points.size()) - 1, 1}) {
      SCOPED_TRACE(testing::Message() << familyName << " " << glyph << " missing " << missed);
      const Point centre = data.points[missed] + Point{82, -30};
      Board b;
      TracingScene* scene = enterFamily(b, familyName, glyph);
      // Lift the finger over the missed checkpoint: the line is cut where the finger would enter
      // its marker (60 units square) with a little margin.
      auto nearMarker = [&](Point p) {
        const Point d = p + kPaintOffset - centre;
        return std::fabs(d.x) < 36 && std::fabs(d.y) < 36;
      };
      for (const auto& stroke : g->strokes) {
        std::vector<Point> piece;
        for (Point p : stroke) {
          if (nearMarker(p)) {
            if (piece.size() > 1) traceStroke(b, piece, 0);
            piece.clear();
          } else {
            piece.push_back(p);
          }
        }
        if (piece.size() > 1) traceStroke(b, piece, 0);
      }
      EXPECT_FALSE(b.wasHit(missed));
      EXPECT_FALSE(scene->drawingLocked());
      b.wait(1.2);
      EXPECT_FALSE(b.wrote(familyNamed(familyName).ratingKey(glyph - 1)));
    }
  }
}

}  // namespace
}  // namespace tracing_test
