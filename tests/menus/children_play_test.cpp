// Two children on one device play apart: each sees their own stars and locks on the level
// screen and their own practice in the parents' corner; the settings about a child are the
// child's, the music is the device's.
#include <gtest/gtest.h>

#include "menus/level_screen.h"
#include "grownups/parents_corner.h"
#include "grownups/progress_report.h"
#include "platform/scene/director.h"
#include "platform/store/sqlite_store.h"
#include "shell/children.h"
#include "shell/handwriting_model.h"
#include "shell/parent_settings.h"
#include "shell/screen_registry.h"
#include "support/game_harness.h"
#include "support/practice_play.h"
#include "support/temp_store_dir.h"

using game_test::GameHarness;

namespace {

// The capitals' first cells as the level screen shows them: the filled stars, then "open" or
// "locked", e.g. "3 open, 0 locked".
std::string capitalsGrid(GameHarness& game, int cells) {
  WhichCatagory = 1;
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kLevelScreen));
  game.wait(0.1);
  auto* level = game.screen<LevelScreen>();
  if (!level) return "no level screen";
  auto& cache = engine::Director::shared().textureCache();
  const engine::Texture* filled = cache.addImage("StarFill_3.png");
  std::string out;
  for (int tag = 1; tag <= cells; ++tag) {
    const engine::Node* cell = level->gridLayer->getChildByTag(tag);
    int stars = 0;
    for (int k = 2; k <= 4; ++k) stars += static_cast<const engine::Sprite*>(cell->getChildren()[k].get())->getTexture() == filled;
    out += (tag > 1 ? ", " : "") + std::to_string(stars) + (cell->getChildren()[5]->isVisible() ? " locked" : " open");
  }
  return out;
}

// Every label's text under `node`.
void labelsUnder(const engine::Node* node, std::vector<std::string>& out) {
  if (auto* label = dynamic_cast<const engine::Label*>(node)) out.push_back(label->getString());
  for (const auto& child : node->getChildren()) labelsUnder(child.get(), out);
}

// The corner's heading and the report's first line, for whose progress they are.
std::pair<std::string, std::string> whoseProgress(GameHarness& game) {
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
  game.wait(0.1);
  auto* corner = game.screen<ParentsCorner>();
  if (!corner) return {"no corner", ""};
  std::vector<std::string> texts;
  labelsUnder(corner, texts);
  std::string heading;
  for (const std::string& t : texts)
    if (t.starts_with("For grown-ups")) heading = t;
  std::vector<const shell::FamilyDescription*> families;
  for (const auto& tab : corner->tabs) families.push_back(tab.family);
  const ProgressReport report = buildProgressReport(game.store(), families);
  return {heading, report.name ? report.name->getString() : ""};
}

std::string cornerPracticeOfA(GameHarness& game) {
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
  game.wait(0.1);
  auto* corner = game.screen<ParentsCorner>();
  return corner && !corner->cells.empty() ? corner->cells[0].practice->getString() : "no corner";
}

shell::GameSettings as(const char* child) {
  shell::GameSettings settings;
  settings.child = child;
  return settings;
}

TEST(ChildrenPlay, AnnsThreeStarsAreHersAndBenStartsAfresh) {
  test_support::TempStoreDir dir("children-play");
  const auto open = [&] { return engine::SqliteStore::open(dir.file()); };
  {
    GameHarness game(open());
    game.launch();
    ASSERT_TRUE(shell::renameChild(game.store(), 1, "Ann").child);
    ASSERT_TRUE(shell::addChild(game.store(), "Ben").child);
  }
  {
    GameHarness game(open());
    game.launch(1280, 720, as("Ann"));
    game_test::pokeGlyph(game, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(capitalsGrid(game, 3), "3 open, 0 open, 0 locked");
    shell::chooseLetters(game.store(), *shell::handwritingModelNamed("cursive"));
    shell::chooseParentSetting(game.store(), shell::ParentSetting::Music, false);
  }
  {
    GameHarness game(open());
    game.launch(1280, 720, as("Ben"));
    EXPECT_EQ(capitalsGrid(game, 3), "0 open, 0 locked, 0 locked");
    EXPECT_EQ(cornerPracticeOfA(game).find("1 try"), std::string::npos) << cornerPracticeOfA(game);
    EXPECT_STREQ(shell::lettersInUse(game.store()).id, "print");
    EXPECT_FALSE(shell::parentSettingOn(game.store(), shell::ParentSetting::Music));  // the device's
    EXPECT_EQ(whoseProgress(game), std::make_pair(std::string("For grown-ups: Ben"), std::string("Ben")));
    // Nothing Ben's launch wrote is Ann's.
    for (const auto& [key, value] : game.storeWrites()) EXPECT_NE(shell::keyOwner(key), 1) << key;
  }
  {
    GameHarness game(open());
    game.launch(1280, 720, as("ann"));
    EXPECT_EQ(shell::currentChild(game.store()).name, "Ann");
    EXPECT_EQ(capitalsGrid(game, 3), "3 open, 0 open, 0 locked");
    EXPECT_STREQ(shell::lettersInUse(game.store()).id, "cursive");
    shell::chooseLetters(game.store(), *shell::handwritingModelNamed("print"));
    EXPECT_NE(cornerPracticeOfA(game).find("1 try"), std::string::npos) << cornerPracticeOfA(game);
    EXPECT_EQ(whoseProgress(game).first, "For grown-ups: Ann");
  }
  // Without a name the game starts as the child chosen last.
  GameHarness game(open());
  game.launch();
  EXPECT_EQ(shell::currentChild(game.store()).name, "Ann");
  EXPECT_TRUE(game.storeWrites().empty());
}

}  // namespace
