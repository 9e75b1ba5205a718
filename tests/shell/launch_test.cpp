// The launch through the native-initialisation entry: screen classes, log lines, music,
// background and foreground, and a recreated GL context.
#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "host/interstitial_pacing.h"
#include "shell/device_profile.h"
#include "shell/game_globals.h"
#include "support/game_harness.h"

using game_test::GameHarness;

namespace {

// Starts the game through the harness at various window sizes and checks what the launch leaves
// behind in the shared director, the GL view, the shell globals and the harness's event list. The
// lifecycle tests launch first, clear the event list and then act, so the events they read belong
// to the step under test. Later tests lose the GL context, or end the game and launch again, to
// separate a reload from a new start. Director, view and globals belong to the process, so the
// tests reach them directly and not through the harness.
struct ClassCase {
  int w, h;
  float screenW, screenH;
  bool wide;
  int inset;
  double sx, sy;
  float designW, designH;
};

// The rows also mark the borders between classes: 960 x 640 is a small class, while 960 x 639, one
// pixel lower, falls to 1024 x 768. The square 1024 x 1024 window counts as portrait and gets 768
// x 1024.
class ScreenClassTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ScreenClassTest, LaunchFixesProfileScaleAndDesignFrame) {
  const ClassCase c = GetParam();
  GameHarness game;
  game.launch(c.w, c.h);
  EXPECT_EQ(screenSize.width, c.screenW);
  EXPECT_EQ(screenSize.height, c.screenH);
  EXPECT_EQ(isiPhone5, c.wide);
  EXPECT_EQ(i5Height, c.inset);
  // The scale is the class size over 1024 x 768, or over 768 x 1024 in portrait: 480 / 1024 =
  // 0.46875 and 320 / 768 = 0.4166667. The second is rounded in the table, hence the tolerance.
  EXPECT_NEAR(shell::layoutScaleX(), c.sx, 1e-6);
  EXPECT_NEAR(shell::layoutScaleY(), c.sy, 1e-6);
  // The design frame stays landscape even for portrait classes: a 720 x 1280 window has a screen
  // size of 768 x 1024 but a design frame of 1024 x 768.
  const engine::Size design = engine::GLView::shared().getDesignResolutionSize();
  EXPECT_EQ(design.width, c.designW);
  EXPECT_EQ(design.height, c.designH);
  // The frame keeps the window's real size, whatever class the window was put in.
  EXPECT_EQ(engine::GLView::shared().getFrameSize().width, float(c.w));
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"HomeScrean"});
}

// The small landscape classes get a 480 x 320 design frame so the layout fills the window.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenClassTest,
    ::testing::Values(ClassCase{1280, 720, 1024, 768, false, 0, 1, 1, 1024, 768},
                      ClassCase{720, 1280, 768, 1024, false, 0, 1, 1, 1024, 768},
                      ClassCase{960, 640, 480, 320, false, 0, 0.46875, 0.4166667, 480, 320},
                      ClassCase{480, 320, 480, 320, false, 0, 0.46875, 0.4166667, 480, 320},
                      ClassCase{1136, 640, 480, 320, true, 0, 0.46875, 0.4166667, 480, 320},
                      ClassCase{2208, 1242, 480, 320, true, 0, 0.46875, 0.4166667, 480, 320},
                      ClassCase{640, 1136, 320, 480, true, 44, 0.4166667, 0.46875, 1024, 768},
                      ClassCase{640, 960, 320, 480, false, 0, 0.4166667, 0.46875, 1024, 768},
                      ClassCase{1024, 1024, 768, 1024, false, 0, 1, 1, 1024, 768},
                      ClassCase{960, 639, 1024, 768, false, 0, 1, 1, 1024, 768},
                      ClassCase{480, 640, 768, 1024, false, 0, 1, 1, 1024, 768}));

TEST(Launch, LogsTheWindowSizeThenSeedsThenStartsMusicThenHome) {
  GameHarness game;
  game.launch(1280, 720);
  const std::string hyphens(34, '-');
  // Stops the test here if events are missing, since the next lines index the first four directly.
  ASSERT_GE(game.events.size(), 4u);
  const std::vector<std::string> first4 = {game.events[0].str("text"), game.events[1].str("text"),
                                           game.events[2].str("text"), game.events[3].str("text")};
  EXPECT_EQ(first4, (std::vector<std::string>{hyphens, "SCREEN SIZE WIDTH : 1280",
                                              "SCREEN SIZE HEIGHT : 720", hyphens}));

  // Order of the steps: log lines, seeding, music and volumes, then the first scene.
  auto indexOf = [&](std::string_view kind) {
    for (size_t i = 0; i < game.events.size(); ++i)
      if (game.events[i].kind == kind) return i;
    // A kind that never occurred gives the list's size, which is less than no other index, so the
    // comparison with it on the left fails.
    return game.events.size();
  };
  EXPECT_LT(indexOf("store"), indexOf("music"));
  EXPECT_LT(indexOf("music"), indexOf("volume"));
  EXPECT_LT(indexOf("volume"), indexOf("scene"));

  const auto music = game.ofKind("music");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0]->str("file"), "LEVEL SCREEN.mp3");
  EXPECT_TRUE(music[0]->flag("loop"));
  const auto volumes = game.ofKind("volume");
  ASSERT_FALSE(volumes.empty());
  // The last volume event is the one that counts; earlier ones during the launch may hold other
  // values.
  EXPECT_EQ(volumes.back()->num("music"), 1.0);
  EXPECT_EQ(volumes.back()->num("effects"), 1.0);

  auto& director = engine::Director::shared();
  EXPECT_EQ(director.view(), &engine::GLView::shared());
  EXPECT_TRUE(director.isDisplayingStats());
  EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60);
}

// The log shows the window's own 960 x 640, not the 480 x 320 class it is mapped to. Index 0 is
// the line of hyphens, so the sizes are at 1 and 2.
TEST(Launch, SmallWindowLogsItsOwnSize) {
  GameHarness game;
  game.launch(960, 640);
  EXPECT_EQ(game.events[1].str("text"), "SCREEN SIZE WIDTH : 960");
  EXPECT_EQ(game.events[2].str("text"), "SCREEN SIZE HEIGHT : 640");
}

TEST(Lifecycle, BackgroundMutesAndPausesForegroundRestores) {
  GameHarness game;
  game.launch();
  // Drops the launch's own music and volume events, so the counts below describe the trip to the
  // background alone.
  game.clearEvents();
  auto& director = engine::Director::shared();

  game.background();
  EXPECT_TRUE(director.isPaused());
  EXPECT_FALSE(director.isAnimating());
  ASSERT_FALSE(game.ofKind("volume").empty());
  EXPECT_EQ(game.ofKind("volume").back()->num("music"), 0.0);
  EXPECT_EQ(game.ofKind("volume").back()->num("effects"), 0.0);
  EXPECT_EQ(game.count("music"), 0u);  // muted, not restarted or stopped

  // Nothing advances while in the background: the greeting does not play.
  game.wait(1.0);
  EXPECT_TRUE(game.sounds().empty());

  game.foreground();
  EXPECT_FALSE(director.isPaused());
  EXPECT_TRUE(director.isAnimating());
  EXPECT_EQ(game.ofKind("volume").back()->num("music"), 1.0);
  EXPECT_EQ(game.ofKind("volume").back()->num("effects"), 1.0);
  EXPECT_EQ(engine::Director::shared().audio().musicVolume(), 1.0f);
  // The greeting comes within 0.6 s of returning, although a full second was waited in the
  // background: that second did not count towards its delay, and the greeting was neither lost nor
  // played twice.
  game.wait(0.6);
  EXPECT_EQ(game.sounds(), std::vector<std::string>{"StartVocalMain.mp3"});
}

TEST(Lifecycle, ForegroundLeavesVolumesMutedWhenMusicIsOff) {
  GameHarness game;
  game.launch();
  game.background();
  // Switched off after the background has already muted the volumes. The foreground must then
  // leave them at zero while still resuming the director.
  MUSIC = false;
  // Removes the volume events of the muting, so a count of zero shows that the foreground itself
  // set no volume.
  game.clearEvents();
  game.foreground();
  EXPECT_FALSE(engine::Director::shared().isPaused());
  EXPECT_EQ(game.count("volume"), 0u);
  EXPECT_EQ(engine::Director::shared().audio().musicVolume(), 0.0f);
}

TEST(NativeInit, ASecondCallReloadsGraphicsAndPostsForegroundOnce) {
  GameHarness game;
  game.launch(1280, 720);
  engine::Application* app = engine::Application::shared();
  ASSERT_NE(app, nullptr);
  engine::Scene* home = game.scene();
  int heard = 0;
  // The address of the counter serves as the observer's key, by which it is removed at the end of
  // the test.
  engine::Director::shared().notificationCenter().addObserver("event_come_to_foreground", &heard,
                                                              [&] { ++heard; });
  game.clearEvents();

  game.contextLost();
  // A further frame after the reload must not post the notification again: the count stays at 1.
  game.frame();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(game.fieldOf("notification", "name"), std::vector<std::string>{"event_come_to_foreground"});
  EXPECT_EQ(engine::Application::shared(), app);
  // The same scene object is still running. With no new scene, store write, music start or size
  // log, the call reloaded the graphics without launching the game again.
  EXPECT_EQ(game.scene(), home);
  EXPECT_TRUE(game.scenes().empty());
  EXPECT_TRUE(game.storeWrites().empty());
  EXPECT_EQ(game.count("music"), 0u);
  EXPECT_FALSE(game.hasLog("SCREEN SIZE WIDTH : 1280"));

  game.contextLost();
  // Read without running a frame, so the notification has been delivered by the time the call
  // returns.
  EXPECT_EQ(heard, 2);
  // The observer holds a reference to a local variable and the notification centre outlives this
  // test, so it must be removed before the variable goes away.
  engine::Director::shared().notificationCenter().removeAllFor(&heard);
}

TEST(NativeInit, AfterTheEndTheNextCallLaunchesANewGameWithNothingOfTheOld) {
  GameHarness game;
  game.launch(1280, 720);
  game.wait(1.0);
  game.tapDesign({512, 534});  // capital letters
  game.wait(2.2);
  game.back();
  game.wait(1.5);
  // The first back left the level screen for home; this one, pressed at home, ends the game.
  game.back();  // home: the game ends
  ASSERT_TRUE(engine::Director::shared().hasEnded());
  // A leftover value that the next launch must replace with 1, as checked below.
  WhichCatagory = 3;
  // Taken after the old game ended, so the difference measured later comes from the new launch
  // alone.
  const int entries = InterstitialAd;
  game.clearEvents();

  game.launch(1280, 720);
  EXPECT_FALSE(engine::Director::shared().hasEnded());
  game.wait(1.0);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"HomeScrean"});
  EXPECT_TRUE(game.hasLog("SCREEN SIZE WIDTH : 1280"));
  EXPECT_TRUE(game.storeWrites().empty());  // seeded already
  EXPECT_EQ(game.sounds(), std::vector<std::string>{"StartVocalMain.mp3"});
  EXPECT_EQ(game.fieldOf("music", "file"), std::vector<std::string>{"LEVEL SCREEN.mp3"});
  EXPECT_EQ(WhichCatagory, 1);
  // Ad pacing counts the scene entries of the process, and goes on.
  EXPECT_EQ(InterstitialAd, entries + 1);
  // The same tap as in the first game shows that the new home screen also takes input.
  game.tapDesign({512, 534});
  game.wait(2.2);
  EXPECT_EQ(game.scenes(), (std::vector<std::string>{"HomeScrean", "LevelScreen"}));
}

}  // namespace
