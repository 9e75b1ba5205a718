// The stroke guide on the board: the demonstration when the board opens, the idle hint, and
// that it only ever looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "board.h"
#include "platform/app/host_input.h"
#include "guide_geometry.h"
#include "shell/native_entry_testing.h"
#include "tracing/stroke_guide.h"

namespace tracing_test {
namespace {

using tracing::StrokeGuide;

constexpr double kFrame = game_test::GameHarness::kFrame;
// The guide's timing as docs/architecture.md gives it, not as the code names it.
constexpr double kFirstShowingAfter = 1.5;  // seconds from the board opening
constexpr double kSpeed = 250;              // design units a second
constexpr double kPauseAfterStroke = 0.4;   // seconds resting at each stroke's end
constexpr double kIdleBeforeHint = 5.0;     // seconds from the last lift

void traceStroke(Board& b, std::span<const Point> line) { tracing_test::traceStroke(b, {line.begin(), line.end()}); }

// Where the star must be `t` seconds after a showing of `strokes` began: the stroke and the
// design point, or none once the showing is over.
struct Expected {
  int stroke;
  Point at;
};
std::optional<Expected> expectedAt(tracing::GlyphCentreLines glyph, const std::vector<int>& strokes, double t) {
  for (int s : strokes) {
    const auto line = glyph[size_t(s)].points;
    const double travel = lineLength(line) / kSpeed;
    if (t < travel + kPauseAfterStroke) return Expected{s, pointAlong(line, float(t * kSpeed))};
    t -= travel + kPauseAfterStroke;
  }
  return std::nullopt;
}

// Runs frames until the current showing ends, checking each frame against the timeline.
// Returns the number of frames the star was shown.
int followShowing(Board& b, const tracing::FamilyDescription& family, int glyph, const std::vector<int>& strokes) {
  StrokeGuide* guide = b.board()->strokeGuide();
  const auto lines = family.strokesOf(glyph);
  const float tolerance = 0.5f * float(std::max(shell::layoutScaleX(), shell::layoutScaleY()));
  double t = 0;
  int shown = 0;
  for (; shown < 60 * 60; ++shown) {
    const auto expected = expectedAt(lines, strokes, t);
    if (!guide->star()->isVisible()) {
      EXPECT_FALSE(expected) << "hidden at " << t << " s";
      break;
    }
    EXPECT_TRUE(expected) << "still shown at " << t << " s";
    if (!expected) break;
    EXPECT_EQ(guide->strokeShown(), expected->stroke) << t;
    const Point want = shell::designPoint(expected->at.x, expected->at.y);
    EXPECT_LT((guide->star()->getPosition() - want).length(), tolerance) << "at " << t << " s, stroke " << expected->stroke;
    b.frame();
    t += kFrame;
  }
  return shown;
}

// Runs frames until the star shows, up to `limit` seconds; the time it took, or none.
std::optional<double> waitForStar(Board& b, double limit) {
  for (double t = 0; t <= limit + 1e-9; t += kFrame) {
    if (b.board()->strokeGuide()->star()->isVisible()) return t;
    b.frame();
  }
  return std::nullopt;
}

std::vector<int> allStrokesOf(const tracing::FamilyDescription& family, int glyph) {
  std::vector<int> all(family.strokesOf(glyph).size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
  return all;
}

struct DemoCase {
  const char* family;
  int width, height;
  bool smallLayout;
  std::vector<int> glyphs;  // empty: every glyph of the family
};

// The board opens; 1.5 s later the star runs along every stroke in order at 250 units a second,
// rests 0.4 s at each stroke's end, and goes after the last one's end. Nothing of the board
// changes meanwhile, and the canvas is not drawn into.
TEST(StrokeGuide, DemonstrationFollowsEveryStrokeInOrderAndEndsAtTheLastStrokesEnd) {
  const DemoCase cases[] = {
      {"capital", 1024, 768, false, {}},
      {"small", 1024, 768, false, {}},
      {"number", 1024, 768, false, {}},
      {"capital-cursive", 1024, 768, false, {}},
      {"small-cursive", 1024, 768, false, {}},
      {"capital", 960, 640, true, {1, 17}},
      {"small-cursive", 960, 640, true, {6, 13}},
      {"number", 1136, 640, true, {5}},
  };
  for (const DemoCase& c : cases) {
    const auto& family = familyNamed(c.family);
    std::vector<int> glyphs = c.glyphs;
    if (glyphs.empty())
      for (int n = 1; n <= family.glyphCount; ++n) glyphs.push_back(n);
    Board b(c.width, c.height, c.smallLayout);
    for (int n : glyphs) {
      SCOPED_TRACE(testing::Message() << c.family << " " << n << " at " << c.width << "x" << c.height);
      TracingScene* s = enterAfresh(b, c.family, n);
      ASSERT_NE(s->strokeGuide(), nullptr);
      const auto doneBefore = s->checkpointDone();
      b.clearEvents();
      const uint64_t switchesBefore = engine::Director::shared().renderer().stats().targetSwitches;

      const auto startedAfter = waitForStar(b, 3.0);
      ASSERT_TRUE(startedAfter);
      EXPECT_NEAR(*startedAfter, kFirstShowingAfter, kFrame / 2);
      const auto lines = family.strokesOf(n);
      const int frames = followShowing(b, family, n, allStrokesOf(family, n));
      double expectedLength = 0;
      for (const auto& line : lines)
        expectedLength += lineLength(line.points) / kSpeed + kPauseAfterStroke;
      EXPECT_NEAR(frames * kFrame, expectedLength, 2 * kFrame);

      EXPECT_EQ(s->hitCount(), 0);
      EXPECT_EQ(s->checkpointDone(), doneBefore);
      for (int i = 0; i < s->checkpointCount(); ++i) {
        const Point p = family.glyph(n)->points[size_t(i)];
        EXPECT_EQ(b.marker(i), shell::designPoint(p.x + 82, p.y - 30)) << "marker " << i;
      }
      EXPECT_TRUE(b.storeWrites().empty());
      EXPECT_EQ(engine::Director::shared().renderer().stats().targetSwitches, switchesBefore);
      EXPECT_FALSE(s->drawingLocked());
    }
  }
}

// A touch anywhere takes the star and its trail away at once; the demonstration does not come
// back, and the hint waits for 5 s without a touch from the lift.
TEST(StrokeGuide, ATouchStopsTheGuideAtOnceAndTheHintWaitsForFiveIdleSeconds) {
  struct TouchCase {
    const char* what;
    double at;     // seconds after the board opened
    Point where;   // design point
  };
  const TouchCase cases[] = {
      {"a tap beside the board, mid-demonstration", 2.6, {990, 300}},
      {"a tap on a pencil, mid-demonstration", 3.0, {70, 70}},
      {"a tap before the demonstration", 1.0, {990, 300}},
  };
  for (const TouchCase& c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
    TracingScene* s = b.enter<DrawCapitalA>(1);
    StrokeGuide* guide = s->strokeGuide();
    b.wait(c.at);
    const bool wasShowing = guide->star()->isVisible();
    EXPECT_EQ(wasShowing, c.at > kFirstShowingAfter);
    if (wasShowing) { EXPECT_GT(guide->visibleTrailDots(), 3); }
    b.downDesign(c.where);
    EXPECT_FALSE(guide->star()->isVisible());
    EXPECT_EQ(guide->visibleTrailDots(), 0);
    EXPECT_FALSE(guide->strokeShown());
    b.wait(1.0);
    b.upDesign(c.where);
    const auto hintAfter = waitForStar(b, 8.0);
    ASSERT_TRUE(hintAfter);
    EXPECT_NEAR(*hintAfter, kIdleBeforeHint, kFrame / 2);
    EXPECT_EQ(guide->strokeShown(), 0);  // nothing traced yet: the first stroke
    EXPECT_EQ(s->hitCount(), 0);
  }
}

// A finger resting on the board holds the hint back however long it stays; the 5 s start when
// the last finger leaves, by a lift or by the platform cancelling the touch.
TEST(StrokeGuide, NoHintUnderAFingerThatRests) {
  struct RestCase {
    const char* what;
    std::vector<int> fingers;  // touch ids put down, in order
    std::vector<int> lifted;   // lifted before the rest ends; the others leave after it
    bool cancelled;            // the last fingers leave by a cancel rather than a lift
  };
  const RestCase cases[] = {
      {"one finger", {0}, {}, false},
      {"two fingers, one lifted early", {0, 1}, {1}, false},
      {"one finger, cancelled", {0}, {}, true},
  };
  for (const RestCase& c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
    TracingScene* s = b.enter<DrawSmallA>(3);
    ASSERT_NE(s->strokeGuide(), nullptr);
    const Point rest{990, 300};  // beside the board: nothing to hit or paint
    for (int id : c.fingers) b.downDesign(rest, id);
    for (int id : c.lifted) b.upDesign(rest, id);
    EXPECT_FALSE(waitForStar(b, 8.0)) << "a hint under a resting finger";
    for (int id : c.fingers) {
      if (std::find(c.lifted.begin(), c.lifted.end(), id) != c.lifted.end()) continue;
      if (c.cancelled) {
        const auto v = b.designToView(rest);
        const engine::host::TouchInput in{id, v.x, v.y};
        engine::host::touchesCancelled(std::span(&in, 1));
      } else {
        b.upDesign(rest, id);
      }
    }
    const auto hintAfter = waitForStar(b, 6.0);
    ASSERT_TRUE(hintAfter);
    EXPECT_NEAR(*hintAfter, kIdleBeforeHint, kFrame / 2);
  }
}

// After some strokes, 5 s without a touch bring the first stroke with an unhit checkpoint,
// once; every further 5 s bring it again.
TEST(StrokeGuide, IdleHintShowsTheFirstStrokeNotTracedYet) {
  struct HintCase {
    const char* family;
    int glyph;
    std::vector<int> traced;
    int hinted;
  };
  const HintCase cases[] = {
      {"capital", 1, {0}, 1},     // A: left leg traced, the right leg next
      {"capital", 1, {0, 1}, 2},  // then the bar
      {"capital", 1, {1}, 0},     // right leg first: the left leg is still to do
      {"small", 1, {0}, 1},       // a: bowl traced, the stem next
      {"small", 9, {0}, 1},       // i: stem traced, the dot next
      {"number", 5, {0}, 1},      // 4
      {"capital", 5, {0, 1}, 2},  // E: stem and top traced
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.family << " " << c.glyph << " hint " << c.hinted);
    const auto& family = familyNamed(c.family);
    Board b;
    TracingScene* s = enterFamily(b, c.family, c.glyph);
    for (int t : c.traced) traceStroke(b, family.strokesOf(c.glyph)[size_t(t)].points);
    ASSERT_FALSE(s->drawingLocked());
    const int hitsBefore = s->hitCount();
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(testing::Message() << "round " << round);
      const auto after = waitForStar(b, 6.0);
      ASSERT_TRUE(after);
      EXPECT_NEAR(*after, kIdleBeforeHint, kFrame / 2);
      followShowing(b, family, c.glyph, {c.hinted});
    }
    EXPECT_EQ(s->hitCount(), hitsBefore);
  }
}

// Once the glyph is finished the guide stays away, behind the popup and after it.
TEST(StrokeGuide, NeverShowsOnceTheGlyphIsFinished) {
  Board b;
  TracingScene* s = b.enter<DrawCapitalA>(1);
  for (const auto& stroke : game_test::family("capital").strokesOf(1)) traceStroke(b, stroke.points);
  ASSERT_TRUE(s->drawingLocked());
  for (int f = 0; f < 60 * 15; ++f) {
    b.frame();
    ASSERT_FALSE(s->strokeGuide()->star()->isVisible()) << f;
    ASSERT_EQ(s->strokeGuide()->visibleTrailDots(), 0) << f;
  }
  EXPECT_EQ(s->popupShade()->getScaleX(), 1.f);
}

// The run's setting gives the plain board, unless the parents chose otherwise in the store.
TEST(StrokeGuide, RunSettingOrTheParentsChoiceTurnsTheGuideOff) {
  struct Case {
    bool hostFlag;
    const char* parents;  // "" never chosen
    bool guide;
  };
  for (const Case c : {Case{false, "", false}, Case{true, "0", false}, Case{false, "1", true}}) {
    SCOPED_TRACE(testing::Message() << c.hostFlag << " " << c.parents);
    Board b;
    shell::setGameSettingsForTests({.strokeGuide = c.hostFlag});
    if (*c.parents) b.store().setString("Parents_StrokeGuide", c.parents);
    TracingScene* s = b.enter<DrawSmallA>(3);
    EXPECT_EQ(s->strokeGuide() != nullptr, c.guide);
    bool shown = false;
    for (const auto& child : s->getChildren()) shown |= child->typeName() == "StrokeGuide";
    EXPECT_EQ(shown, c.guide);
  }
  shell::setGameSettingsForTests({});
}

}  // namespace
}  // namespace tracing_test
