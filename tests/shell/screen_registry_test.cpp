// Screens by name: each entry of the screen table builds its own screen, every family with a
// board opens a board of its class, and a name the table lacks changes nothing. What each says
// of its back key (whether it ends the game, which a host may leave to the system) is what it does.
#include <gtest/gtest.h>

#include "platform/scene/director.h"
#include "shell/family.h"
#include "shell/screen_registry.h"
#include "support/game_harness.h"

namespace {

using game_test::GameHarness;

std::string_view screenName(engine::Scene* scene) {
  return scene && !scene->getChildren().empty() ? scene->getChildren().front()->typeName() : "";
}

TEST(ScreenRegistry, EachNameAndEachBoardBuildsItsOwnScreen) {
  GameHarness game;
  game.launch(1024, 768);
  ASSERT_EQ(shell::screens().size(), 8u);
  for (const shell::ScreenEntry& entry : shell::screens()) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(screenName(shell::sceneOf(entry.name)), entry.name);
  }
  for (const shell::FamilyDescription& family : shell::families()) {
    if (!family.hasBoard()) continue;
    SCOPED_TRACE(family.id);
    EXPECT_EQ(screenName(family.boardScene()), family.boardClass);
  }
}

// Every screen and every board, running on its own: the back key ends the game exactly where the
// director says it would, and during a fade it is the incoming screen's back key that counts.
TEST(ScreenRegistry, EachScreenSaysWhetherItsBackKeyEndsTheGame) {
  std::vector<std::pair<std::string_view, engine::Scene* (*)()>> all;
  for (const shell::ScreenEntry& entry : shell::screens()) all.emplace_back(entry.name, entry.scene);
  for (const shell::FamilyDescription& family : shell::families())
    if (family.hasBoard()) all.emplace_back(family.boardClass, family.boardScene);
  std::vector<std::string_view> ending;
  for (const auto& [name, make] : all) {
    SCOPED_TRACE(name);
    GameHarness game;
    game.launch(1024, 768);
    auto& director = engine::Director::shared();
    director.replaceScene(make(), 1.0);
    game.frame();
    ASSERT_TRUE(director.isInTransition());
    const bool predicted = director.backKeyEndsGame();
    game.wait(1.2);
    ASSERT_EQ(screenName(director.runningScene()), name);
    EXPECT_EQ(director.backKeyEndsGame(), predicted) << "the same screen, faded in";
    game.back();
    EXPECT_EQ(director.hasEnded(), predicted);
    if (director.hasEnded()) {
      EXPECT_FALSE(director.backKeyEndsGame()) << "nothing is left to end";
    }
    if (predicted) ending.push_back(name);
  }
  EXPECT_EQ(ending, (std::vector<std::string_view>{shell::kHomeScreen, shell::kChildPicker}));
}

TEST(ScreenRegistry, AnUnknownNameOpensNothing) {
  GameHarness game;
  game.launch(1024, 768);
  EXPECT_EQ(shell::sceneOf("NoSuchScreen"), nullptr);
  shell::replaceSceneWith("NoSuchScreen", 1.0);
  game.wait(1.5);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"HomeScrean"});
  EXPECT_TRUE(game.hasLog("no screen named NoSuchScreen"));
}

}  // namespace
