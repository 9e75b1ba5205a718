// The words grid: the child's name first on its own card, then the first words and the
// grown-ups' words, each with its best stars; a tap opens the word's board, a drag scrolls,
// the back button and the back key go home; its entry counts in the ad pacing.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/interstitial_pacing.h"
#include "menus/home_screan.h"
#include "platform/scene/director.h"
#include "shell/children.h"
#include "shell/screen_registry.h"
#include "shell/word_list.h"
#include "shell/word_record.h"
#include "support/game_harness.h"
#include "words/word_board.h"
#include "words/words_screen.h"

using game_test::GameHarness;

namespace {

WordsScreen* openWordsGrid(GameHarness& game) {
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kWordsScreen));
  game.wait(0.1);
  return game.screen<WordsScreen>();
}

const WordsScreen::WordCell* cellOf(const WordsScreen* grid, const std::string& word) {
  for (const WordsScreen::WordCell& c : grid->cells)
    if (c.word.word == word) return &c;
  return nullptr;
}

TEST(WordsScreenGrid, NameFirstThenTheWordsEachWithItsBestStars) {
  GameHarness game;
  game.launch(1024, 768);
  ASSERT_TRUE(shell::renameChild(game.store(), 1, "Ella").child);
  ASSERT_EQ(shell::addOwnWord(game.store(), "kite").problem, "");
  const int threes[] = {3, 3, 3}, mixed[] = {1, 3, 2};
  shell::recordWordRating(game.store(), "dog", 3, threes);
  shell::recordWordRating(game.store(), "dog", 1, mixed);  // the best stays 3
  shell::recordWordRating(game.store(), "Ella", 1, mixed);

  WordsScreen* grid = openWordsGrid(game);
  ASSERT_NE(grid, nullptr);
  const auto list = shell::wordList(game.store());
  ASSERT_EQ(grid->cells.size(), list.size());
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(grid->cells[i].word.word, list[i].word);
  EXPECT_EQ(grid->cells.front().word.word, "Ella");
  EXPECT_EQ(grid->cells.back().word.word, "kite");

  const engine::Texture* filled = engine::Director::shared().textureCache().addImage("StarFill_3.png");
  auto filledShown = [&](const std::string& word) {
    const auto* c = cellOf(grid, word);
    int n = 0;
    for (engine::Sprite* star : c->stars) n += star->getTexture() == filled;
    return n;
  };
  EXPECT_EQ(filledShown("dog"), 3);
  EXPECT_EQ(filledShown("Ella"), 1);
  EXPECT_EQ(filledShown("cat"), 0);
  EXPECT_EQ(filledShown("kite"), 0);

  // The first row is in the window from the start, the name at its left.
  const engine::Rect window = grid->scrollView->viewRectInWorld();
  const engine::Point name = GameHarness::worldCentre(grid->cells.front().cell);
  EXPECT_TRUE(window.containsPoint(name));
  EXPECT_LT(name.x, GameHarness::worldCentre(grid->cells[1].cell).x);
}

TEST(WordsScreenGrid, ATapOpensTheWordsBoardADragOpensNothing) {
  GameHarness game;
  game.launch(480, 320);
  WordsScreen* grid = openWordsGrid(game);
  ASSERT_NE(grid, nullptr);
  const auto* cat = cellOf(grid, "cat");
  ASSERT_NE(cat, nullptr);

  // A drag that starts and ends on the cell scrolls.
  const engine::Point at = GameHarness::worldCentre(cat->cell);
  game.downDesign(at);
  game.moveDesign({at.x, at.y + 20});
  game.upDesign({at.x, at.y + 20});
  game.wait(0.7);
  EXPECT_TRUE(grid->isTouchEnabled());
  EXPECT_TRUE(grid->chosenWord.empty());

  // The flick glided on; back to the first row.
  grid->scrollView->setContentOffset(grid->scrollView->minContainerOffset(), false);
  game.clearEvents();
  const engine::Point shown = GameHarness::worldCentre(cat->cell);
  ASSERT_TRUE(grid->scrollView->viewRectInWorld().containsPoint(shown)) << shown.x << "," << shown.y;
  game.tapNode(cat->cell);
  EXPECT_EQ(grid->chosenWord, "cat");
  EXPECT_FALSE(grid->isTouchEnabled());
  EXPECT_EQ(game.sounds(), std::vector<std::string>{"Other button.mp3"});
  game.wait(0.45);
  EXPECT_TRUE(game.scenes().empty()) << "the bounce first";
  game.wait(1.2);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"WordBoard"});
  auto* board = game.screen<words::WordBoard>();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->word(), "cat");
  // The board says the word from the first words' voice lines, and its menu button comes back.
  game.wait(1.0);
  const auto sounds = game.sounds();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Word_cat.mp3"), sounds.end());
  game.clearEvents();
  game.tapNode(board->menuButton());
  game.wait(1.7);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"WordsScreen"});
}

TEST(WordsScreenGrid, EveryCellIsInsideTheScreenAndTheLongestListScrollsToItsEnd) {
  for (auto [w, h] : {std::pair{1024, 768}, {480, 320}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    GameHarness game;
    game.launch(w, h);
    ASSERT_TRUE(shell::renameChild(game.store(), 1, "Maximilianus").child);  // twelve letters
    for (int i = 0; i < int(shell::kMostOwnWords); ++i)
      ASSERT_EQ(shell::addOwnWord(game.store(), std::string("Qw") + char('a' + i)).problem, "");
    WordsScreen* grid = openWordsGrid(game);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->cells.front().word.word, "Maximilianus");
    const engine::Rect window = grid->scrollView->viewRectInWorld();
    // The twelve-letter name stays inside its card.
    const engine::Node* label = grid->cells.front().cell->getChildren().front().get();
    const engine::Rect card = GameHarness::worldRect(grid->cells.front().cell);
    const engine::Rect text = GameHarness::worldRect(label);
    EXPECT_GE(text.minX(), card.minX());
    EXPECT_LE(text.maxX(), card.maxX());
    for (const auto& c : grid->cells) {
      const engine::Rect r = GameHarness::worldRect(c.cell);
      EXPECT_GE(r.minX(), 0.f) << c.word.word;
      EXPECT_LE(r.maxX(), float(w)) << c.word.word;
    }
    // Scrolled to its end, the last row is in the window, above its bottom edge.
    grid->scrollView->setContentOffset({0, 0}, false);
    const engine::Rect last = GameHarness::worldRect(grid->cells.back().cell);
    EXPECT_GE(last.minY(), window.minY());
    EXPECT_LE(last.maxY(), window.maxY());
  }
}

TEST(WordsScreenGrid, BackButtonAndBackKeyGoHomeAndTheEntryCountsInThePacing) {
  GameHarness game;
  game.launch(1024, 768);  // the home screen: the first entry
  ASSERT_EQ(InterstitialAd, 1);
  WordsScreen* grid = openWordsGrid(game);
  ASSERT_NE(grid, nullptr);
  // The second entry of the process asks for the first ad, as entering the level screen does.
  EXPECT_EQ(game.hostCalls(), std::vector<std::string>{"com/social/Google/GoogleSocial.showAd"});

  game.clearEvents();
  game.tapNode(grid->backButton);
  game.wait(1.7);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"HomeScrean"});

  grid = openWordsGrid(game);
  ASSERT_NE(grid, nullptr);
  game.clearEvents();
  game.back();
  game.wait(1.2);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"HomeScrean"});
  EXPECT_TRUE(game.hasLog("Back key pressed"));
}

}  // namespace
