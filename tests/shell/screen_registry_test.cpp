// Screens by name: each entry of the screen table builds its own screen, every family with a
// board opens a board of its class, and a name the table lacks changes nothing.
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
  ASSERT_EQ(shell::screens().size(), 6u);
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
