// With the cursive letters chosen for the run, the home screen's letter buttons show cursive
// letters and open the cursive families' grids and boards on their own store keys; the numbers
// and the print letters stay as they are.
#include <gtest/gtest.h>

#include "menus/home_screan.h"
#include "menus/level_screen.h"
#include "platform/scene/director.h"
#include "platform/scene/label.h"
#include "platform/store/memory_store.h"
#include "shell/game_globals.h"
#include "shell/progress_store.h"
#include "support/game_harness.h"

using game_test::GameHarness;

namespace {

const shell::GameSettings kCursive{.letters = "cursive"};

engine::Texture* picture(const std::string& name) { return engine::Director::shared().textureCache().addImage(name); }

engine::Sprite* cell(LevelScreen* level, int tag) {
  return static_cast<engine::Sprite*>(level->gridLayer->getChildByTag(tag));
}

// What a button or cell shows as its glyph: the text of a label, or "picture NAME" of a letter
// picture among the given names.
std::string glyphShown(engine::Node* node, const std::string& pictureName) {
  engine::Node* first = node->getChildren().front().get();
  if (auto* label = dynamic_cast<engine::Label*>(first)) return label->getString();
  if (auto* sprite = dynamic_cast<engine::Sprite*>(first))
    return sprite->getTexture() == picture(pictureName) ? "picture " + pictureName : "another picture";
  return "nothing";
}

LevelScreen* openGrid(GameHarness& game, engine::Sprite* button) {
  game.tapNode(button);
  game.wait(1.6);
  return game.screen<LevelScreen>();
}

struct FamilyCase {
  engine::Sprite* HomeScrean::*button;
  int category;
  const char* label;  // the picture pattern's stem, glyph n is STEM_n.png
  const char* ratingKey;
  const char* lockKey;
  const char* board;
  int homeGlyph;  // the glyph the home button shows: a capital no child takes for a small letter
};

class CursiveFamilyTest : public ::testing::TestWithParam<FamilyCase> {};

// A store written before the cursive letters could be played (both seeding steps, some print
// progress, some cursive keys changed by hand) plays them from the seeded keys: the first cell
// opens, a rated cell shows its stars, an unlocked cell opens its board, the launch writes
// nothing, and the print grid keeps its own progress.
TEST_P(CursiveFamilyTest, ButtonOpensTheCursiveGridOnTheSeededKeys) {
  const FamilyCase c = GetParam();
  auto store = engine::MemoryStore::create();
  shell::seedProgress(*store);
  store->setString("StarRating_CapitalLetter_0", "3");
  store->setString("CapitalLetter_Lock_1", "1");
  store->setString(std::string(c.ratingKey) + "0", "2");
  store->setString(std::string(c.lockKey) + "2", "1");
  store->flush();
  GameHarness game(std::move(store));
  game.launch(1280, 720, kCursive);
  EXPECT_TRUE(game.storeWrites().empty()) << "nothing to seed";
  HomeScrean* home = game.screen<HomeScrean>();
  ASSERT_NE(home, nullptr);
  const std::string homePicture = std::string(c.label) + "_" + std::to_string(c.homeGlyph) + ".png";
  EXPECT_EQ(glyphShown(home->*c.button, homePicture), "picture " + homePicture);
  EXPECT_EQ(glyphShown(home->numberButton, ""), "1");

  LevelScreen* level = openGrid(game, home->*c.button);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(WhichCatagory, c.category);
  ASSERT_EQ(level->gridLayer->getChildren().size(), 26u);
  for (int t = 1; t <= 26; ++t) {
    const std::string name = std::string(c.label) + "_" + std::to_string(t) + ".png";
    EXPECT_EQ(glyphShown(cell(level, t), name), "picture " + name);
    EXPECT_EQ(cell(level, t)->getChildren()[5]->isVisible(), t != 1 && t != 3) << "lock of cell " << t;
  }
  auto* star1 = static_cast<engine::Sprite*>(cell(level, 1)->getChildren()[2].get());
  auto* star3 = static_cast<engine::Sprite*>(cell(level, 1)->getChildren()[4].get());
  EXPECT_EQ(star1->getTexture(), picture("StarFill_3.png"));
  EXPECT_EQ(star3->getTexture(), picture("Star_1.png"));

  game.clearEvents();
  game.tapNode(cell(level, 3));
  game.wait(0.6);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{c.board});
  EXPECT_EQ(game.storeWrites(), (std::vector<std::pair<std::string, std::string>>{{std::string(c.lockKey) + "2", "1"}}));
  EXPECT_EQ(alphabetCNT, 3);

  // Back to the grid and home: the numbers' grid is the print one, as ever.
  game.back();
  game.wait(1.6);
  game.back();
  game.wait(1.6);
  LevelScreen* numbers = openGrid(game, game.screen<HomeScrean>()->numberButton);
  ASSERT_NE(numbers, nullptr);
  EXPECT_EQ(WhichCatagory, 3);
  EXPECT_EQ(numbers->gridLayer->getChildren().size(), 11u);
  EXPECT_EQ(glyphShown(cell(numbers, 11), ""), "10");
  EXPECT_EQ(game.store().getString("StarRating_CapitalLetter_0"), "3");
}

INSTANTIATE_TEST_SUITE_P(
    Families, CursiveFamilyTest,
    ::testing::Values(FamilyCase{&HomeScrean::capitalButton, 4, "ph2_Label_alphabet_Cursive",
                                 "StarRating_CapitalLetter_Cursive_", "CapitalLetter_Lock_Cursive_", "DrawCursiveCapitalA", 2},
                      FamilyCase{&HomeScrean::smallButton, 5, "ph2_Label_alphabet_Small_Cursive",
                                 "StarRating_SmallLetter_Cursive_", "SmallLetter_Lock_Cursive_", "DrawCursiveSmallA", 1}));

// Without the choice the letter buttons are the print ones, whatever the cursive keys hold.
TEST(CursiveLetters, PrintIsTheDefault) {
  GameHarness game;
  game.launch(1280, 720);
  HomeScrean* home = game.screen<HomeScrean>();
  EXPECT_EQ(glyphShown(home->capitalButton, ""), "A");
  EXPECT_EQ(glyphShown(home->smallButton, ""), "a");
  LevelScreen* level = openGrid(game, home->smallButton);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(WhichCatagory, 2);
  EXPECT_EQ(glyphShown(cell(level, 26), ""), "z");
}

}  // namespace
