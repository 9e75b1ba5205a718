#include <gtest/gtest.h>

#include <map>

#include "platform/scene/layer.h"
#include "platform/scene/scroll_view.h"
#include "platform/scene/actions.h"
#include "scene_fixture.h"

namespace engine::testing {
namespace {

class NamedLayer : public Layer {
 public:
  explicit NamedLayer(std::string name) : name_(std::move(name)) {}
  std::string_view typeName() const override { return name_; }
  void onTouchesBegan(const TouchSet& t) override { if (onBegan) onBegan(*t.any()); }
  void onTouchesMoved(const TouchSet& t) override { if (onMoved) onMoved(*t.any()); }
  void onTouchesEnded(const TouchSet& t) override { if (onEnded) onEnded(*t.any()); }
  void onBackKey() override { ++backKeys; if (onBack) onBack(); }
  std::function<void(const Touch&)> onBegan, onMoved, onEnded;
  std::function<void()> onBack;
  int backKeys = 0;

 private:
  std::string name_;
};

class DirectorTest : public SceneTest {
 protected:
  NamedLayer* makeScreen(const std::string& name, Scene** sceneOut) {
    Scene* scene = Scene::create();
    auto* layer = createNode<NamedLayer>(name);
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
    *sceneOut = scene;
    kept.emplace_back(scene);  // scenes made ahead of their use outlive the frame's pool
    return layer;
  }
  // A running scene with a vertical scroll view shaped like the letter grid at 1024 x 768:
  // a 1024 x 618 window at (0, 60) on 1348 points of content, no bounce.
  ScrollView* runningLetterGrid() {
    Scene* s = nullptr;
    makeScreen("S", &s);
    Layer* content = Layer::create();
    content->setContentSize({1024, 1348});
    ScrollView* view = ScrollView::create({1024, 618}, content);
    view->setDirection(ScrollView::Direction::Vertical);
    view->setBounceable(false);
    view->setPosition(0, 60);
    s->addChild(view);
    Director::shared().runWithScene(s);
    frames(1);
    return view;
  }
  std::vector<RefPtr<Scene>> kept;
};

TEST_F(DirectorTest, ReplacingThroughAFadeSwitchesAtHalfTimeAndWithholdsTouches) {
  Scene *home = nullptr, *level = nullptr;
  NamedLayer* homeLayer = makeScreen("Home", &home);
  NamedLayer* levelLayer = makeScreen("Level", &level);
  int homeTouches = 0, levelTouches = 0;
  homeLayer->onBegan = [&](const Touch&) { ++homeTouches; };
  levelLayer->onBegan = [&](const Touch&) { ++levelTouches; };
  RefPtr<Scene> keepHome = home;

  Director::shared().runWithScene(home);
  frames(1);
  EXPECT_EQ(Director::shared().runningScene(), home);
  Director::shared().replaceScene(level, 1.0);
  frames(1);
  EXPECT_TRUE(Director::shared().isInTransition());
  EXPECT_EQ(sceneNames(), (std::vector<std::string>{"Home", "Level"}));
  touch(host::touchesBegan, 10, 10);
  EXPECT_EQ(homeTouches + levelTouches, 0);
  frames(30);
  EXPECT_EQ(Director::shared().runningScene(), level);
  EXPECT_FALSE(home->isRunning());
  frames(30);
  EXPECT_FALSE(Director::shared().isInTransition());
  touch(host::touchesBegan, 10, 10, 1);
  EXPECT_EQ(levelTouches, 1);
  EXPECT_EQ(homeTouches, 0);
}

// A finger that went down on the old screen, or during the fade, must not reach the new screen
// half-way, as moves and a lift with no beginning.
TEST_F(DirectorTest, ATouchThatBeganBeforeTheSceneRanIsNeverDeliveredToIt) {
  Scene *home = nullptr, *level = nullptr, *board = nullptr;
  NamedLayer* homeLayer = makeScreen("Home", &home);
  NamedLayer* levelLayer = makeScreen("Level", &level);
  NamedLayer* boardLayer = makeScreen("Board", &board);
  std::map<std::string, std::vector<std::string>> seen;  // "began 0", "moved 0", ... per screen
  for (NamedLayer* layer : {homeLayer, levelLayer, boardLayer}) {
    const std::string name(layer->typeName());
    layer->onBegan = [&seen, name](const Touch& t) { seen[name].push_back("began " + std::to_string(t.id())); };
    layer->onMoved = [&seen, name](const Touch& t) { seen[name].push_back("moved " + std::to_string(t.id())); };
    layer->onEnded = [&seen, name](const Touch& t) { seen[name].push_back("ended " + std::to_string(t.id())); };
  }
  auto stroke = [](int id) {
    touch(host::touchesMoved, 30, 30, id);
    touch(host::touchesEnded, 40, 40, id);
  };
  using Seen = std::vector<std::string>;

  Director::shared().runWithScene(home);
  frames(1);
  touch(host::touchesBegan, 10, 10, 0);   // on the old screen
  touch(host::touchesMoved, 20, 20, 0);
  Director::shared().replaceScene(level, 1.0);
  frames(10);
  touch(host::touchesBegan, 10, 10, 1);   // during the fade
  frames(60);
  ASSERT_EQ(Director::shared().runningScene(), level);
  ASSERT_FALSE(Director::shared().isInTransition());
  stroke(0);
  stroke(1);
  touch(host::touchesBegan, 10, 10, 2);   // on the new screen
  EXPECT_EQ(seen["Home"], (Seen{"began 0", "moved 0"}));
  EXPECT_EQ(seen["Level"], (Seen{"began 2"}));

  // A replacement without a fade: the finger still down reaches the next screen no more.
  Director::shared().replaceScene(board);
  frames(1);
  ASSERT_EQ(Director::shared().runningScene(), board);
  stroke(2);
  touch(host::touchesBegan, 10, 10, 3);
  stroke(3);
  EXPECT_EQ(seen["Level"], (Seen{"began 2"}));
  EXPECT_EQ(seen["Board"], (Seen{"began 3", "moved 3", "ended 3"}));
}

TEST_F(DirectorTest, RequestsDuringAFadeWaitAndTheLastWins) {
  Scene *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
  makeScreen("A", &a);
  makeScreen("B", &b);
  makeScreen("C", &c);
  makeScreen("D", &d);
  Director::shared().runWithScene(a);
  frames(1);
  Director::shared().replaceScene(b, 1.0);
  frames(10);
  Director::shared().replaceScene(c, 1.0);
  frames(5);
  Director::shared().replaceScene(d, 1.0);
  frames(200);
  EXPECT_EQ(Director::shared().runningScene(), d);
  EXPECT_EQ(sceneNames(), (std::vector<std::string>{"A", "B", "D"}));
}

TEST_F(DirectorTest, AHandlerMaySwitchTouchOffAndReplaceTheSceneMidDispatch) {
  Scene *first = nullptr, *second = nullptr;
  NamedLayer* layer = makeScreen("First", &first);
  makeScreen("Second", &second);
  // A second layer in the same scene must not get the touch once the first switched it off.
  auto* sibling = createNode<NamedLayer>("Sibling");
  sibling->setTouchEnabled(true);
  first->addChild(sibling);
  int siblingTouches = 0;
  sibling->onBegan = [&](const Touch&) { ++siblingTouches; };
  layer->onBegan = [&](const Touch&) {
    sibling->setTouchEnabled(false);
    layer->setTouchEnabled(false);
    layer->stopAllActions();
    layer->scheduleOnce([] {}, 0.5);
    Director::shared().replaceScene(second, 1.0);
    Director::shared().replaceScene(second, 1.0);
  };
  Director::shared().runWithScene(first);
  frames(1);
  touch(host::touchesBegan, 100, 100);
  touch(host::touchesBegan, 100, 100, 1);
  EXPECT_EQ(siblingTouches, 0);
  frames(120);
  EXPECT_EQ(Director::shared().runningScene(), second);
}

TEST_F(DirectorTest, TouchesCarryGLLocationsAndTheirPreviousLocation) {
  GLView::shared().setFrameSize(2048, 1536);  // 2x the design frame, exact fit
  Scene* s = nullptr;
  NamedLayer* layer = makeScreen("S", &s);
  Point began, moved, previous;
  layer->onBegan = [&](const Touch& t) { began = t.getLocation(); };
  layer->onMoved = [&](const Touch& t) {
    moved = t.getLocation();
    previous = t.getPreviousLocation();
  };
  Director::shared().runWithScene(s);
  frames(1);
  touch(host::touchesBegan, 200, 100);
  touch(host::touchesMoved, 220, 140);
  EXPECT_EQ(began, (Point{100, 718}));
  EXPECT_EQ(moved, (Point{110, 698}));
  EXPECT_EQ(previous, began);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  touch(host::touchesMoved, nan, 5);  // dropped with a log line
  // Far off the view: held to the view plus a margin of 32 pixels (16 points here).
  touch(host::touchesMoved, 1e30f, -1e30f);
  EXPECT_EQ(moved, (Point{1040, 784}));
  touch(host::touchesMoved, -5000, 9000);
  EXPECT_EQ(moved, (Point{-16, -16}));
  EXPECT_EQ(previous, (Point{1040, 784}));
}

TEST_F(DirectorTest, AResizedSurfaceShowsTheFrameLetterboxedAndItsBandsTakeNoTouch) {
  GLView::shared().setFrameSize(1280, 720);
  GLView::shared().setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
  struct Case {
    float surfaceW, surfaceH;
    Rect box;
  };
  // The box keeps the launch window's shape, as large as fits, centred: the same shape at any
  // scale fills the surface; a pixel more in width loses no more than that pixel.
  for (const Case& c : {Case{1920, 1080, {0, 0, 1920, 1080}}, Case{1281, 720, {0, 0, 1280, 720}},
                        Case{720, 1280, {0, 437, 720, 405}}, Case{1280, 720, {0, 0, 1280, 720}},
                        Case{2560, 1080, {320, 0, 1920, 1080}}, Case{640, 360, {0, 0, 640, 360}}}) {
    GLView::shared().setFrameSize(1280, 720);
    GLView::shared().setSurfaceSize(c.surfaceW, c.surfaceH);
    const Rect box = GLView::shared().frameBox();
    EXPECT_EQ(box.origin, c.box.origin) << c.surfaceW << " x " << c.surfaceH;
    EXPECT_EQ(box.size, c.box.size) << c.surfaceW << " x " << c.surfaceH;
  }

  GLView::shared().setFrameSize(1280, 720);
  GLView::shared().setSurfaceSize(2560, 1080);  // 320-pixel bands either side of a 1920 x 1080 box
  Scene* s = nullptr;
  NamedLayer* layer = makeScreen("S", &s);
  std::vector<Point> began;
  layer->onBegan = [&](const Touch& t) { began.push_back(t.getLocation()); };
  Director::shared().runWithScene(s);
  frames(1);
  touch(host::touchesBegan, 320 + 960, 540);  // the middle of the box is the middle of the design frame
  touch(host::touchesEnded, 320 + 960, 540);
  touch(host::touchesBegan, 100, 540, 1);  // the left band
  touch(host::touchesEnded, 100, 540, 1);
  touch(host::touchesBegan, 2300, 10, 2);  // the right band
  touch(host::touchesEnded, 2300, 10, 2);
  ASSERT_EQ(began.size(), 1u);
  EXPECT_EQ(began[0], (Point{512, 384}));
}

TEST_F(DirectorTest, TheBackKeyReachesOnlyTheSceneBeingShownOrFadedIn) {
  Scene *home = nullptr, *level = nullptr;
  NamedLayer* homeLayer = makeScreen("Home", &home);
  NamedLayer* levelLayer = makeScreen("Level", &level);
  RefPtr<Scene> keep = home;
  Director::shared().runWithScene(home);
  frames(1);
  Director::shared().replaceScene(level, 1.0);
  frames(5);
  host::backKey();
  EXPECT_EQ(homeLayer->backKeys, 0);
  EXPECT_EQ(levelLayer->backKeys, 1);
}

// A screen that sets up a timer and an endless action while it is built, as the game's do,
// and says when it is freed.
class BusyLayer : public Layer {
 public:
  explicit BusyLayer(bool* freed) : freed_(freed) {}
  ~BusyLayer() override { *freed_ = true; }
  bool init() override {
    if (!Layer::init()) return false;
    scheduleOnce([] {}, 0.5);
    Node* pulse = Node::create();
    addChild(pulse);
    pulse->runAction(Repeat::create(ScaleTo::create(0.5, 1.2f), Repeat::kForever));
    return true;
  }

 private:
  bool* freed_;
};

TEST_F(DirectorTest, AScreenAskedForAndOvertakenByAnotherBeforeItRanIsFreedWithItsTimers) {
  // Two back keys in one frame build two screens; only the last is shown. The first must go,
  // timers, actions and all, or every double press keeps a whole screen for the rest of the run.
  struct Case {
    const char* what;
    double fade;
    bool overtakenDuringAFade;
  };
  for (const Case c : {Case{"no fade", 0, false}, Case{"fade", 1.0, false}, Case{"during a fade", 1.0, true}}) {
    SCOPED_TRACE(c.what);
    Scene* first = nullptr;
    makeScreen("First", &first);
    Director::shared().runWithScene(first);
    frames(1);
    if (c.overtakenDuringAFade) {
      Scene* between = nullptr;
      makeScreen("Between", &between);
      Director::shared().replaceScene(between, c.fade);
      frames(5);
    }
    bool freed = false;
    {
      RefPtr<Scene> overtaken = Scene::create();
      auto* busy = createNode<BusyLayer>(&freed);
      overtaken->addChild(busy);
      Director::shared().replaceScene(overtaken.get(), c.fade);
    }
    Scene* last = nullptr;
    makeScreen("Last", &last);
    Director::shared().replaceScene(last, c.fade);
    frames(120);
    EXPECT_EQ(Director::shared().runningScene(), last);
    EXPECT_TRUE(freed);
  }
}

TEST_F(DirectorTest, PauseStopsTimeAndStoppingTheAnimationStopsFrames) {
  Scene* s = nullptr;
  NamedLayer* layer = makeScreen("S", &s);
  int fired = 0;
  layer->scheduleOnce([&] { ++fired; }, 0.1);
  Director::shared().runWithScene(s);
  frames(1);
  Director::shared().pause();
  frames(60);
  EXPECT_EQ(fired, 0);
  Director::shared().resume();
  Director::shared().stopAnimation();
  const auto before = Director::shared().frameCount();
  frames(60);
  EXPECT_EQ(Director::shared().frameCount(), before);
  EXPECT_EQ(fired, 0);
  Director::shared().startAnimation();
  frames(10);
  EXPECT_EQ(fired, 1);
  Director::shared().end();
  EXPECT_TRUE(Director::shared().hasEnded());
  EXPECT_EQ(events.back().kind, "exit");
}

TEST_F(DirectorTest, DegenerateWindowSizesAreUsable) {
  for (auto [w, h] : {std::pair{0.f, 0.f}, {1.f, 1.f}, {-5.f, NAN}}) {
    GLView::shared().setFrameSize(w, h);
    const Point p = GLView::shared().viewToGL({0, 0});
    EXPECT_TRUE(p.isFinite());
    frames(1);
  }
}

TEST_F(DirectorTest, AVerticalScrollViewWithoutBounceStaysWithinItsLimitsAndClips) {
  ScrollView* view = runningLetterGrid();
  EXPECT_EQ(view->minContainerOffset(), (Point{0, -730}));
  view->setContentOffsetInDuration({0, -728}, 1.0);
  frames(61);
  EXPECT_NEAR(view->getContentOffset().y, -728, 0.01);
  // Drag down 100 view pixels (content moves down) then far up: clamped both ways.
  touch(host::touchesBegan, 500, 400);
  touch(host::touchesMoved, 500, 500);
  EXPECT_NEAR(view->getContentOffset().y, -730, 0.01);
  // A touch lands no further off the view than its margin, so the long drag up starts low.
  touch(host::touchesEnded, 500, 500);
  touch(host::touchesBegan, 500, 700);
  touch(host::touchesMoved, 500, -2000);
  EXPECT_NEAR(view->getContentOffset().y, 0, 0.01);
  EXPECT_NEAR(view->getContentOffset().x, 0, 0.01);
  touch(host::touchesEnded, 500, -2000);
  EXPECT_EQ(view->viewRectInWorld().minY(), 60);
  EXPECT_EQ(view->viewRectInWorld().maxY(), 678);
}

class ScrollGlideTest : public DirectorTest {
 protected:
  ScrollView* grid() {
    ScrollView* view = runningLetterGrid();
    view->setContentOffset({0, -730});
    return view;
  }
  // A drag of `steps` moves of `pixels` each (upwards on screen), `framesBetween` apart.
  void drag(int steps, float pixels, int framesBetween) {
    float y = 600;
    touch(host::touchesBegan, 500, y);
    for (int i = 0; i < steps; ++i) {
      frames(framesBetween);
      y -= pixels;
      touch(host::touchesMoved, 500, y);
    }
    touch(host::touchesEnded, 500, y);
  }
};

TEST_F(ScrollGlideTest, AFlickGlidesOnSlowsDownAndStopsWithinTheLimits) {
  ScrollView* view = grid();
  drag(4, 30, 1);
  const float released = view->getContentOffset().y;
  EXPECT_NEAR(released, -730 + 120, 0.01);
  frames(10);
  const float gliding = view->getContentOffset().y;
  EXPECT_GT(gliding, released + 100);
  frames(240);
  EXPECT_EQ(view->getContainer()->numberOfRunningActions(), 0u);
  EXPECT_LE(view->getContentOffset().y, 0.f);
  EXPECT_GT(view->getContentOffset().y, gliding);
}

TEST_F(ScrollGlideTest, SlowDragsAndShortFlicksDoNotGlide) {
  ScrollView* view = grid();
  drag(3, 10, 30);  // 20 points a second
  const float afterSlow = view->getContentOffset().y;
  frames(60);
  EXPECT_FLOAT_EQ(view->getContentOffset().y, afterSlow);
  drag(1, 10, 1);  // quick, but a tap's length
  const float afterShort = view->getContentOffset().y;
  frames(60);
  EXPECT_FLOAT_EQ(view->getContentOffset().y, afterShort);
}

TEST_F(ScrollGlideTest, AFingerOnAGlidingGridStopsIt) {
  ScrollView* view = grid();
  drag(4, 30, 1);
  frames(5);
  touch(host::touchesBegan, 500, 300, 3);
  const float held = view->getContentOffset().y;
  frames(30);
  EXPECT_FLOAT_EQ(view->getContentOffset().y, held);
  touch(host::touchesEnded, 500, 300, 3);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// Frames drawn, with the renderer leaving out those that show nothing new.
class DrawOnChangeTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Director::shared().renderer().setSkipUnchangedFrames(true);
    Scene* scene = Scene::create();
    panel = LayerColor::create(Color4B{10, 20, 30, 255}, 100, 100);
    scene->addChild(panel);
    Director::shared().runWithScene(scene);
    frames(2);
  }
  std::vector<bool> drawn(int n) {
    std::vector<bool> out;
    for (int i = 0; i < n; ++i) {
      Director::shared().mainLoop(1.0 / 60);
      out.push_back(Director::shared().frameDrawn());
    }
    return out;
  }
  LayerColor* panel = nullptr;
};

TEST_F(DrawOnChangeTest, AStillSceneDrawsNothingWhileTimeRuns) {
  const double before = Director::shared().elapsedTime();
  EXPECT_EQ(drawn(3), (std::vector<bool>{false, false, false}));
  EXPECT_NEAR(Director::shared().elapsedTime() - before, 3.0 / 60, 1e-9);
}

TEST_F(DrawOnChangeTest, ATimerThatMovesANodeDrawsThatFrameOnly) {
  panel->scheduleOnce([this] { panel->setPositionX(40); }, 1.5 / 60);
  EXPECT_EQ(drawn(4), (std::vector<bool>{false, true, false, false}));
}

TEST_F(DrawOnChangeTest, ARunningActionDrawsEveryFrameUntilItEnds) {
  panel->runAction(MoveTo::create(3.0 / 60, {30, 0}));
  EXPECT_EQ(drawn(5), (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(DrawOnChangeTest, AFadeToAnotherSceneDrawsThroughout) {
  Scene* next = Scene::create();
  next->addChild(LayerColor::create(Color4B{200, 0, 0, 255}, 50, 50));
  Director::shared().replaceScene(next, 4.0 / 60);
  // The fade's first frame has no darkness yet: it shows the old scene as it was.
  EXPECT_EQ(drawn(6), (std::vector<bool>{false, true, true, true, true, false}));
}

TEST_F(DrawOnChangeTest, AStoppedDirectorDrawsNothing) {
  panel->setPositionX(10);
  Director::shared().stopAnimation();
  EXPECT_EQ(drawn(1), (std::vector<bool>{false}));
  Director::shared().startAnimation();
  EXPECT_EQ(drawn(1), (std::vector<bool>{true}));
}

}  // namespace
}  // namespace engine::testing
