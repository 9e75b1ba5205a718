// Assets a host brings in after the launch: what waits for them runs once they are in, at
// once when they are there already or when no host brings more, and not at all when the
// child has left the screen that asked.
#include <gtest/gtest.h>

#include "shell/family.h"
#include "shell/late_assets.h"
#include "shell/screen_registry.h"
#include "support/game_harness.h"

namespace {

using game_test::GameHarness;

struct LateAssetsTest : ::testing::Test {
  GameHarness game;
  int hostAsked = 0;
  int ran = 0;
  void SetUp() override { game.launch(1024, 768); }
  void TearDown() override { shell::setLateAssetHost({}); }
  void withHost() { shell::setLateAssetHost([this] { ++hostAsked; }); }
  void waitFor(std::vector<std::string> names) { shell::whenAssetsIn(names, [this] { ++ran; }); }
};

TEST_F(LateAssetsTest, WithoutAHostEverythingIsThereAlready) {
  waitFor({"no_such_picture.png"});
  EXPECT_EQ(ran, 1);
}

TEST_F(LateAssetsTest, AssetsInRunAtOnceWithoutAskingTheHost) {
  withHost();
  waitFor({"Lock.png", "close.png"});
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(hostAsked, 0);
}

TEST_F(LateAssetsTest, OneMissingAssetWaitsForTheHostThenRunsOnce) {
  withHost();
  waitFor({"Lock.png", "no_such_picture.png"});
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(hostAsked, 1);
  shell::lateAssetsArrived();
  EXPECT_EQ(ran, 1);
  shell::lateAssetsArrived();
  EXPECT_EQ(ran, 1);
}

TEST_F(LateAssetsTest, AScreenLeftMeanwhileDoesNotRun) {
  withHost();
  waitFor({"no_such_picture.png"});
  shell::replaceSceneWith(shell::kLevelScreen, 1.0);
  game.wait(1.5);
  shell::lateAssetsArrived();
  EXPECT_EQ(ran, 0);
}

// Every board's assets are named as the game ships them: a name that no asset has (a voice a
// family lacks, a misspelt pattern) would keep a board waiting on the host for ever.
TEST_F(LateAssetsTest, EveryBoardNamesOnlyAssetsTheGameHas) {
  withHost();
  for (const shell::FamilyDescription& family : shell::families()) {
    if (!family.hasBoard()) continue;
    for (int n = 1; n <= int(family.glyphs.size()); ++n) {
      int boardRan = 0;
      shell::whenBoardIn(family, n, [&] { ++boardRan; });
      EXPECT_EQ(boardRan, 1) << family.id << " " << n;
    }
  }
  EXPECT_EQ(hostAsked, 0);
}

}  // namespace
