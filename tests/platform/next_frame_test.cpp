// When the director says the next frame can show something new, and how the frame after a
// sleep spends the time slept.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/scene/actions.h"
#include "platform/scene/layer.h"
#include "scene_fixture.h"

namespace engine::testing {
namespace {

constexpr double kFrame = 1.0 / 60;

// An action that leaves its node alone until a set time, as one that counts idle time does.
class WaitsUntil final : public Action {
 public:
  explicit WaitsUntil(std::optional<double> wakeIn) : left_(wakeIn) {}
  double step(double dt) override {
    if (left_) *left_ -= dt;
    return 0;
  }
  bool isDone() const override { return false; }
  std::optional<double> secondsUntilChange() const override {
    if (!left_) return std::nullopt;
    return std::max(0.0, *left_);
  }

 private:
  std::optional<double> left_;
};

class NextFrameTest : public SceneTest {
 public:
  void SetUp() override {
    SceneTest::SetUp();
    Scene* scene = Scene::create();
    layer = Layer::create();
    scene->addChild(layer);
    panel = LayerColor::create(Color4B{10, 20, 30, 255}, 100, 100);
    layer->addChild(panel);
    Director::shared().runWithScene(scene);
    frames(2);
  }
  static std::optional<double> next() { return Director::shared().secondsUntilNextFrame(); }
  void run(Action* action) { panel->runAction(action); }
  void runWaiting(std::optional<double> wakeIn) {
    Action* action = new WaitsUntil(wakeIn);
    action->autorelease();
    run(action);
  }

  RefPtr<Node> keep;
  Layer* layer = nullptr;
  LayerColor* panel = nullptr;
};

TEST_F(NextFrameTest, WhatTheNextFrameWaitsFor) {
  struct Case {
    const char* what;
    std::function<void(NextFrameTest&)> setUp;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"a still scene waits for input", [](NextFrameTest&) {}, std::nullopt},
      {"a timer 2 s away", [](NextFrameTest& t) { t.panel->scheduleOnce([] {}, 2.0); }, 2.0},
      {"the sooner of two timers", [](NextFrameTest& t) {
         t.panel->scheduleOnce([] {}, 3.0);
         t.layer->scheduleOnce([] {}, 0.5);
       }, 0.5},
      {"a timer of a node not in the scene",
       [](NextFrameTest& t) {
         Node* loose = Node::create();
         t.keep = loose;
         loose->scheduleOnce([] {}, 1.0);
       },
       std::nullopt},
      {"a running action", [](NextFrameTest& t) { t.run(ScaleTo::create(1.0, 2.f)); }, 0.0},
      {"an action that wakes in 3 s, beside a timer in 4 s",
       [](NextFrameTest& t) {
         t.runWaiting(3.0);
         t.panel->scheduleOnce([] {}, 4.0);
       },
       3.0},
      {"an action that waits for input", [](NextFrameTest& t) { t.runWaiting(std::nullopt); }, std::nullopt},
      {"a scene change asked for", [](NextFrameTest&) { Director::shared().replaceScene(Scene::create(), 1.0); }, 0.0},
      {"the frame-rate readout, before its first figure", [](NextFrameTest&) { Director::shared().setDisplayStats(true); },
       0.0},
      {"the frame-rate readout, 0.2 s after a figure",
       [](NextFrameTest& t) {
         Director::shared().setDisplayStats(true);
         for (int i = 0; i < 13; ++i) Director::shared().mainLoop(kFrame);
       },
       0.3},
      {"a finger down",
       [](NextFrameTest&) {
         const host::TouchInput t{0, 10, 10};
         host::touchesBegan({&t, 1});
       },
       0.0},
      {"paused, with an action running",
       [](NextFrameTest& t) {
         t.run(ScaleTo::create(1.0, 2.f));
         Director::shared().pause();
       },
       std::nullopt},
      {"stopped", [](NextFrameTest& t) {
         t.run(ScaleTo::create(1.0, 2.f));
         Director::shared().stopAnimation();
       }, std::nullopt},
      {"ended", [](NextFrameTest& t) {
         t.run(ScaleTo::create(1.0, 2.f));
         Director::shared().end();
       }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.setUp(*this);
    const auto got = next();
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) { EXPECT_NEAR(*got, *c.expected, 1e-6); }
  }
}

// The readout shows a new figure twice a second, so a host that sleeps wakes for it.
TEST_F(NextFrameTest, TheFrameRateReadoutWakesTheGameTwiceASecond) {
  Director::shared().setDisplayStats(true);
  frames(1);
  for (int wake = 0; wake < 4; ++wake) {
    ASSERT_TRUE(next());
    EXPECT_NEAR(*next(), 0.5, 1e-6) << "wake " << wake;
    Director::shared().mainLoop(*next());
  }
}

TEST_F(NextFrameTest, ATimerCountsDownAndTheFrameAfterItWaitsForInputAgain) {
  panel->scheduleOnce([] {}, 1.0);
  frames(30);
  ASSERT_TRUE(next());
  EXPECT_NEAR(*next(), 0.5, 1e-6);
  frames(30);
  EXPECT_FALSE(next());
}

TEST_F(NextFrameTest, AnActionAsksForFramesUntilItEnds) {
  run(MoveTo::create(3 * kFrame, {30, 0}));
  for (int i = 0; i < 2; ++i) {
    frames(1);
    EXPECT_EQ(next(), 0.0) << "frame " << i;
  }
  frames(1);
  EXPECT_FALSE(next());
  EXPECT_FLOAT_EQ(panel->getPositionX(), 30.f);
}

// The host slept as it was told, and more: every timer due meanwhile fires once, in the frame
// that wakes, and the clock counts all of the time.
TEST_F(NextFrameTest, TimersDueDuringASleepFireOnceAtTheWake) {
  int first = 0, second = 0;
  panel->scheduleOnce([&] { ++first; }, 2.0);
  panel->scheduleOnce([&] { ++second; }, 6.0);
  frames(1);
  const double before = Director::shared().elapsedTime();
  Director::shared().mainLoop(9.0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_NEAR(Director::shared().elapsedTime() - before, 9.0, 1e-9);
  frames(5);
  EXPECT_EQ(first + second, 2);
}

// What starts in the frame that wakes (a timer's popup) or between frames (a touch's bounce)
// begins there: it does not jump through the time slept.
TEST_F(NextFrameTest, WhatStartsAfterASleepBeginsAtTheStart) {
  struct Case {
    const char* what;
    std::function<void(NextFrameTest&)> start;
  };
  const Case cases[] = {
      {"run by a timer due in the sleep",
       [](NextFrameTest& t) { t.panel->scheduleOnce([&t] { t.run(MoveTo::create(1.0, {60, 0})); }, 0.4); }},
      {"run between frames, as input does", [](NextFrameTest& t) { t.run(MoveTo::create(1.0, {60, 0})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.start(*this);
    if (next() > 0.0) frames(1);  // the host is told of the timer, and sleeps
    Director::shared().mainLoop(5.0);
    EXPECT_NEAR(panel->getPositionX(), 60 * kFrame, 1e-3) << "one frame in";
    frames(59);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 60.f);
  }
}

// A gap while something moved is a stall, not a sleep: it is cut to 0.25 s, so actions and
// timers move on by that much only; time away while paused is never counted.
TEST_F(NextFrameTest, AStallOrTheTimeAwayIsNotReplayed) {
  int fired = 0;
  panel->scheduleOnce([&] { ++fired; }, 1.0);
  run(MoveTo::create(2.0, {200, 0}));
  frames(1);
  Director::shared().mainLoop(5.0);
  EXPECT_EQ(fired, 0);
  EXPECT_NEAR(panel->getPositionX(), 100 * (kFrame + 0.25), 1e-3);

  TearDown();
  SetUp();
  panel->scheduleOnce([&] { ++fired; }, 1.0);
  Director::shared().pause();
  frames(1);
  Director::shared().resume();
  Director::shared().mainLoop(30.0);
  EXPECT_EQ(fired, 0);
  EXPECT_NEAR(*next(), 0.75, 1e-6);
}

// Input after a sleep meets the game as it is now: catching up fires what came due, draws
// nothing, and leaves the next frame only the time since.
TEST_F(NextFrameTest, CatchingUpBeforeInputFiresWhatCameDue) {
  bool shown = false;
  panel->scheduleOnce([&] { shown = true; }, 2.0);
  frames(1);
  const uint64_t framesBefore = Director::shared().frameCount();
  Director::shared().catchUp(3.0);
  EXPECT_TRUE(shown);
  EXPECT_EQ(Director::shared().frameCount(), framesBefore);
  run(MoveTo::create(1.0, {60, 0}));  // the input's bounce
  Director::shared().mainLoop(0.1);
  EXPECT_NEAR(panel->getPositionX(), 6.f, 1e-3) << "the time since the catch-up, all of it";
}

}  // namespace
}  // namespace engine::testing
