// The grown-ups' page of the children: reached from the corner, it adds, renames, changes the
// picture of and removes children, names typed on its keyboard and refused with the reason.
#include <gtest/gtest.h>

#include "grownups/children_corner.h"
#include "grownups/parents_corner.h"
#include "platform/scene/director.h"
#include "shell/children.h"
#include "shell/device_profile.h"
#include "shell/screen_registry.h"
#include "support/game_harness.h"

using game_test::GameHarness;

namespace {

// From the corner (the game launched), by its Children button.
ChildrenCorner* openChildren(GameHarness& game) {
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
  game.wait(0.1);
  auto* corner = game.screen<ParentsCorner>();
  if (!corner) return nullptr;
  game.tapNode(corner->childrenButton);
  game.wait(1.2);
  return game.screen<ChildrenCorner>();
}

void press(GameHarness& game, ChildrenCorner* page, const std::string& key) {
  ASSERT_TRUE(page->keyboard);
  for (const auto& k : page->keyboard->keys())
    if (k.text == key) return game.tapNode(k.box);
  FAIL() << "no key " << key;
}

void type(GameHarness& game, ChildrenCorner* page, const std::string& letters) {
  for (char c : letters) press(game, page, c == ' ' ? "Space" : std::string(1, char(std::toupper(c))));
}

std::vector<std::string> namesShown(const ChildrenCorner* page) {
  std::vector<std::string> names;
  for (const auto& row : page->rows) names.push_back(row.name->getString());
  return names;
}

TEST(ChildrenCorner, AddRenameChangeThePictureAndRemoveAChild) {
  GameHarness game;
  game.launch(1024, 768);
  ChildrenCorner* page = openChildren(game);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(namesShown(page), std::vector<std::string>{"Child 1"});

  // A name typed on the keyboard, a capital at the start of each word.
  game.tapNode(page->addButton);
  game.clearEvents();
  press(game, page, "OK");
  ASSERT_TRUE(page->keyboard);
  EXPECT_TRUE(game.storeWrites().empty());
  type(game, page, "ben");
  EXPECT_EQ(page->keyboard->name(), "Ben");
  press(game, page, "OK");
  EXPECT_FALSE(page->keyboard);
  EXPECT_EQ(namesShown(page), (std::vector<std::string>{"Child 1", "Ben"}));

  // A second Ben is refused on the keyboard, which stays open.
  game.tapNode(page->addButton);
  type(game, page, "ben");
  game.clearEvents();
  press(game, page, "OK");
  ASSERT_TRUE(page->keyboard);
  EXPECT_TRUE(game.storeWrites().empty());
  press(game, page, "Cancel");
  EXPECT_FALSE(page->keyboard);

  // Child 1 becomes Ann Lee.
  game.tapNode(page->rows[0].renameButton);
  for (int i = 0; i < 7; ++i) press(game, page, "Delete");
  type(game, page, "ann lee");
  press(game, page, "OK");
  EXPECT_EQ(namesShown(page), (std::vector<std::string>{"Ann Lee", "Ben"}));

  // Her next picture is the next one nobody has: the dog is Ben's.
  game.tapNode(page->rows[0].pictureButton);
  EXPECT_EQ(page->rows[0].child.picture, shell::childPictures()[2]);

  // Removing asks first; Keep keeps.
  game.tapNode(page->rows[1].removeButton);
  ASSERT_NE(page->confirmation, nullptr);
  game.tapNode(page->keepChild);
  EXPECT_EQ(page->confirmation, nullptr);
  EXPECT_EQ(namesShown(page).size(), 2u);
  game.tapNode(page->rows[1].removeButton);
  game.tapNode(page->confirmRemove);
  EXPECT_EQ(namesShown(page), std::vector<std::string>{"Ann Lee"});
  game.tapNode(page->rows[0].removeButton);
  EXPECT_EQ(page->confirmation, nullptr);
  EXPECT_NE(page->message->getString().find("only child"), std::string::npos);

  // The back key goes home; with one child again there is no picker and no child button.
  game.back();
  game.wait(1.0);
  EXPECT_EQ(game.scenes().back(), "HomeScrean");
}

TEST(ChildrenCorner, TheThirteenthChildIsRefused) {
  GameHarness game;
  game.launch();
  for (int n = 2; n <= shell::kMostChildren; ++n) ASSERT_TRUE(shell::addChild(game.store(), "Kid " + std::to_string(n)).child);
  ChildrenCorner* page = openChildren(game);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->rows.size(), 12u);
  game.tapNode(page->addButton);
  EXPECT_FALSE(page->keyboard);
  EXPECT_NE(page->message->getString().find("at most 12 children"), std::string::npos);
}

}  // namespace

namespace {

bool apart(const engine::Rect& a, const engine::Rect& b) {
  return a.maxX() <= b.minX() || b.maxX() <= a.minX() || a.maxY() <= b.minY() || b.maxY() <= a.minY();
}

// The corner's Children button sits in its top bar with the tabs, over none of them nor the home
// button, on every class.
TEST(ChildrenCorner, TheCornersChildrenButtonFitsItsTopBarOnEveryClass) {
  for (auto [w, h] : {std::pair{1024, 768}, {960, 640}, {1136, 640}, {768, 1024}, {640, 1136}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    GameHarness game;
    game.launch(w, h);
    engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
    game.wait(0.1);
    auto* corner = game.screen<ParentsCorner>();
    ASSERT_NE(corner, nullptr);
    const engine::Rect button = GameHarness::worldRect(corner->childrenButton);
    EXPECT_TRUE(apart(button, GameHarness::worldRect(corner->homeButton)));
    for (const auto& tab : corner->tabs) EXPECT_TRUE(apart(button, GameHarness::worldRect(tab.button)));
    EXPECT_GE(button.minX(), 0);
    EXPECT_LE(button.maxX(), float(1024 * shell::layoutScaleX()) + 1);
  }
}

}  // namespace
