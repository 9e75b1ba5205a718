// What the game's screens ask of a host that draws only on request: when a still board needs
// its next frame, and that what a sleep ends with starts from its beginning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "board.h"
#include "menus/home_screan.h"
#include "shell/game_settings.h"
#include "tracing/stroke_guide.h"

namespace tracing_test {
namespace {

constexpr double kFrame = game_test::GameHarness::kFrame;

std::optional<double> next() { return engine::Director::shared().secondsUntilNextFrame(); }

// Frames at 60 a second until the game may sleep; the seconds it ran.
double framesUntilStill(Board& b, double limit = 30) {
  double t = 0;
  for (; t < limit && next() == 0.0; t += kFrame) b.frame();
  return t;
}

// The host sleeps as long as it is told and wakes for one frame.
void sleepAsTold(Board& b) {
  ASSERT_TRUE(next());
  b.frame(*next());
}

TEST(FramesOnRequest, AStillBoardSleepsUntilTheIdleHint) {
  Board b;
  TracingScene* s = b.enter<DrawCapitalA>(1);
  tracing::StrokeGuide* guide = s->strokeGuide();
  ASSERT_NE(guide, nullptr);
  // The voice line at 0.5 s, then the demonstration at 1.5 s: two wakes, then frames.
  EXPECT_NEAR(next().value_or(-1), 0.5, 1e-6);
  sleepAsTold(b);
  EXPECT_TRUE(b.played("Alpha_vocal_1.mp3"));
  EXPECT_NEAR(next().value_or(-1), 1.0, kFrame);
  sleepAsTold(b);
  EXPECT_TRUE(guide->star()->isVisible());
  EXPECT_EQ(next(), 0.0);

  // After the demonstration and its fading trail, the game sleeps until the hint is due.
  const double shown = framesUntilStill(b);
  EXPECT_GT(shown, 2.0);
  EXPECT_FALSE(guide->star()->isVisible());
  EXPECT_EQ(guide->visibleTrailDots(), 0);
  const double untilHint = next().value_or(-1);
  EXPECT_GT(untilHint, 4.0);
  EXPECT_LE(untilHint, 5.0);
  sleepAsTold(b);
  EXPECT_EQ(guide->strokeShown(), 0) << "the hint, in the frame that wakes";
  EXPECT_EQ(next(), 0.0);
}

TEST(FramesOnRequest, ATouchAsksForFramesAndTheLiftStartsTheFiveSeconds) {
  Board b;
  TracingScene* s = b.enter<DrawCapitalA>(1);
  const Point beside{990, 300};  // nothing to hit or paint
  b.downDesign(beside);
  EXPECT_EQ(next(), 0.0) << "a finger is down";
  b.wait(3.0);
  EXPECT_EQ(next(), 0.0);
  EXPECT_FALSE(s->strokeGuide()->star()->isVisible()) << "no demonstration under a finger";
  b.upDesign(beside);
  b.frame();
  EXPECT_NEAR(next().value_or(-1), 5.0 - kFrame, 1e-6);
  sleepAsTold(b);
  EXPECT_EQ(s->strokeGuide()->strokeShown(), 0);
}

TEST(FramesOnRequest, WithoutTheGuideAStillBoardWaitsForInput) {
  Board b;
  shell::setGameSettingsForTests({.strokeGuide = false});
  b.enter<DrawSmallA>(3);
  sleepAsTold(b);  // the voice line
  EXPECT_FALSE(next());
  shell::setGameSettingsForTests({});
}

// The glyph is finished with a lift; the popup is 0.4 s away and the game sleeps until then.
// The popup then grows from nothing, as it does at 60 frames a second.
TEST(FramesOnRequest, ThePopupAfterASleepGrowsFromItsStart) {
  Board b;
  shell::setGameSettingsForTests({.strokeGuide = false});
  TracingScene* s = b.enter<DrawCapitalA>(2);
  b.wait(1.0);
  b.downAt(b.marker(0));
  for (int i = 0; i < 9; ++i) b.moveTo(b.marker(i));
  b.upAt(b.marker(8));
  ASSERT_TRUE(s->drawingLocked());
  b.frame();  // the host draws after input
  framesUntilStill(b);
  EXPECT_EQ(s->popupShade()->getScaleX(), 0.f);
  const double untilPopup = next().value_or(-1);
  EXPECT_NEAR(untilPopup, 0.4 - kFrame, 1e-6);
  b.frame(untilPopup + 2.0);  // a late wake
  EXPECT_NEAR(s->popupShade()->getScaleX(), kFrame / 0.5, 1e-3);
  // It grows for 0.5 s, its voice line comes 0.6 s after it opened; then it is still.
  EXPECT_NEAR(framesUntilStill(b), 0.5 - kFrame, 1e-6);
  EXPECT_FLOAT_EQ(s->popupShade()->getScaleX(), 1.f);
  sleepAsTold(b);
  EXPECT_TRUE(b.played("App_vocal_1.mp3"));
  EXPECT_FALSE(next());
  shell::setGameSettingsForTests({});
}

// Its "More Apps" button breathes for ever in 30 steps a second: a host that draws on request
// draws the home screen 30 times a second, never sleeps past a step, and every frame moves it.
TEST(FramesOnRequest, TheHomeScreenAsksForEachStepOfItsPulse) {
  game_test::GameHarness game;
  game.launch();
  HomeScrean* home = game.screen<HomeScrean>();
  ASSERT_NE(home, nullptr);
  game.wait(1.0);  // past the launch
  int frames = 0, moved = 0;
  float scale = home->moreAppsButton->getScaleX();
  for (double t = 0; t < 10;) {
    const std::optional<double> due = next();
    ASSERT_TRUE(due) << "at " << t;
    ASSERT_LE(*due, 1.0 / 30) << "at " << t;
    ASSERT_LT(frames, 1000) << "more frames than steps";
    const double dt = std::max(*due, 1e-4);
    game.frame(dt);
    t += dt;
    ++frames;
    moved += home->moreAppsButton->getScaleX() != scale;
    scale = home->moreAppsButton->getScaleX();
  }
  EXPECT_NEAR(frames, 300, 3);
  EXPECT_GE(moved, frames - 3);
}

// The other side of the same facts: whenever the game says nothing is due within the next
// frame, and no input came, that frame shows exactly what the last one did (the renderer,
// comparing every quad, draws nothing). A change the game did not know of would show here.
TEST(FramesOnRequest, WhenTheGameMaySleepItsNextFrameShowsNothingNew) {
  game_test::GameHarness game;
  game.launch(1024, 768);
  auto& director = engine::Director::shared();
  director.renderer().setSkipUnchangedFrames(true);
  bool inputSince = true;
  int quietFrames = 0;
  auto frames = [&](double seconds) {
    for (long i = std::lround(seconds / kFrame); i > 0; --i) {
      const std::optional<double> due = next();
      const bool quiet = !inputSince && (!due || *due > kFrame + 1e-9);
      game.frame();
      inputSince = false;
      if (!quiet) continue;
      ++quietFrames;
      EXPECT_FALSE(director.frameDrawn()) << "at " << game.now() << " s, on " << director.runningScene()->screenName();
    }
  };
  auto input = [&](auto deliver) {
    deliver();
    inputSince = true;
  };
  // View pixels of a design point: the window is the design frame, origin top left.
  auto tap = [&](float x, float y) { input([&] { game.tap(x, 768 - y); }); };

  frames(2.0);
  tap(512, 534);  // capital letters
  frames(3.0);
  tap(135, 572);  // A
  frames(3.0);
  input([&] {
    game.down(300, 400);
    for (float x = 300; x <= 500; x += 10) game.move(x, 400);
  });
  frames(0.5);
  input([&] { game.up(500, 400); });
  frames(14.0);  // the idle hints
  input([&] { game.back(); });
  frames(3.0);
  input([&] { game.back(); });
  frames(2.0);
  EXPECT_GT(quietFrames, 600) << "the board, the level screen and the readout's half seconds";
}

}  // namespace
}  // namespace tracing_test
