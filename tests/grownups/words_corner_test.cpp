// The grown-ups' page of the child's words: reached from the corner, it shows each word with
// its stars and tries (the name first), adds words typed on the keyboard, refusing a bad one
// there with the reason and storing nothing, and removes the grown-ups' own words.
#include <gtest/gtest.h>

#include "grownups/parents_corner.h"
#include "grownups/progress_report.h"
#include "grownups/words_corner.h"
#include "platform/scene/director.h"
#include "shell/children.h"
#include "shell/family.h"
#include "shell/screen_registry.h"
#include "shell/word_list.h"
#include "shell/word_record.h"
#include "support/game_harness.h"

using game_test::GameHarness;

namespace {

// A node under `root` that shows exactly this text (a button's label), or none.
const engine::Node* nodeWithText(const engine::Node* root, const std::string& s) {
  for (const auto& child : root->getChildren()) {
    if (const auto* label = dynamic_cast<const engine::Label*>(child.get()); label && label->getString() == s) return label;
    if (const engine::Node* found = nodeWithText(child.get(), s)) return found;
  }
  return nullptr;
}

WordsCorner* openWordsCorner(GameHarness& game) {
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
  game.wait(0.1);
  auto* corner = game.screen<ParentsCorner>();
  if (!corner) return nullptr;
  const engine::Node* words = nodeWithText(corner, "Words");
  if (!words) return nullptr;
  game.tapNode(words->getParent());
  game.wait(1.2);
  return game.screen<WordsCorner>();
}

void pressKey(GameHarness& game, WordsCorner* page, const std::string& key) {
  ASSERT_TRUE(page->keyboard);
  for (const auto& k : page->keyboard->keys())
    if (k.text == key) return game.tapNode(k.box);
  FAIL() << "no key " << key;
}

void typeWord(GameHarness& game, WordsCorner* page, const std::string& letters) {
  for (char c : letters) {
    const std::string key = c == ' ' ? "Space" : std::string(1, char(std::toupper(static_cast<unsigned char>(c))));
    pressKey(game, page, key);
  }
}

std::vector<std::string> wordsShown(const WordsCorner* page) {
  std::vector<std::string> out;
  for (const WordProgressCell& c : page->section.cells) out.push_back(c.label->getString());
  return out;
}

TEST(WordsCorner, ShowsEachWordWithItsStarsAddsAndRemovesTheGrownUpsWords) {
  GameHarness game;
  game.launch(1024, 768);
  ASSERT_TRUE(shell::renameChild(game.store(), 1, "Sam").child);
  const int letters[] = {2, 3, 2};
  shell::recordWordRating(game.store(), "cat", 2, letters);
  WordsCorner* page = openWordsCorner(game);
  ASSERT_NE(page, nullptr);

  std::vector<std::string> expected = {"Sam"};
  for (std::string_view w : shell::firstWords()) expected.emplace_back(w);
  EXPECT_EQ(wordsShown(page), expected);
  const engine::Texture* filled = engine::Director::shared().textureCache().addImage("StarFill_3.png");
  const WordProgressCell& cat = page->section.cells[1];
  ASSERT_EQ(cat.word.word, "cat");
  EXPECT_EQ(cat.stars[0]->getTexture(), filled);
  EXPECT_EQ(cat.stars[1]->getTexture(), filled);
  EXPECT_NE(cat.stars[2]->getTexture(), filled);
  EXPECT_EQ(cat.practice->getString(), "1 try \xC2\xB7 best 2 \xC2\xB7 last 2");
  EXPECT_EQ(page->section.cells[0].practice->getString(), "not yet");
  for (const WordProgressCell& c : page->section.cells) EXPECT_EQ(c.removeButton, nullptr) << "only the grown-ups' own go";

  // A word stays in small letters as typed; a capital takes Shift, as for a name.
  game.tapNode(page->addButton);
  typeWord(game, page, "kite");
  pressKey(game, page, "OK");
  EXPECT_FALSE(page->keyboard);
  EXPECT_EQ(page->section.cells.back().label->getString(), "kite");
  game.tapNode(page->addButton);
  pressKey(game, page, "Shift");
  typeWord(game, page, "kim");
  pressKey(game, page, "OK");
  EXPECT_EQ(shell::ownWords(game.store()), (std::vector<std::string>{"kite", "Kim"}));
  ASSERT_NE(page->section.cells.back().removeButton, nullptr);
  page->scrollView->setContentOffset({0, 0}, false);
  game.tapNode(page->section.cells.back().removeButton);

  // Scrolled to the end of the list, its remove button takes it out.
  page->scrollView->setContentOffset({0, 0}, false);
  game.tapNode(page->section.cells.back().removeButton);
  EXPECT_TRUE(shell::ownWords(game.store()).empty());
  EXPECT_EQ(wordsShown(page), expected);
}

TEST(WordsCorner, BadWordsAreRefusedOnTheKeyboardWithTheReasonAndNothingStored) {
  GameHarness game;
  game.launch(1024, 768);
  WordsCorner* page = openWordsCorner(game);
  ASSERT_NE(page, nullptr);
  for (const char* typed : {"", "   ", "abcdefghijklm", "jo-ann", "o'neil"}) {
    SCOPED_TRACE(typed);
    game.tapNode(page->addButton);
    typeWord(game, page, typed);
    game.clearEvents();
    pressKey(game, page, "OK");
    ASSERT_TRUE(page->keyboard) << "stays open for the word to be put right";
    EXPECT_TRUE(game.storeWrites().empty());
    const auto problem = shell::wordProblem(page->keyboard->name());
    ASSERT_TRUE(problem);
    EXPECT_NE(nodeWithText(page->keyboard->panel(), *problem), nullptr) << "the reason, where it was typed: " << *problem;
    pressKey(game, page, "Cancel");
    EXPECT_FALSE(page->keyboard);
  }
  EXPECT_EQ(game.store().getString(shell::kOwnWordsKey), "");
}

TEST(WordsCorner, TheTwentyFirstWordIsRefusedAndAGarbledListIsSetAside) {
  GameHarness game;
  game.launch(1024, 768);
  std::string stored;
  for (int i = 0; i < int(shell::kMostOwnWords); ++i) stored += std::string("Q") + char('a' + i) + "x\n";
  stored += "\x01";  // not a word the game writes
  game.store().setString(shell::kOwnWordsKey, stored);
  game.store().flush();
  game.clearEvents();
  WordsCorner* page = openWordsCorner(game);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(shell::ownWords(game.store()).size(), shell::kMostOwnWords);
  EXPECT_EQ(game.store().getString(shell::kOwnWordsSetAsideKey), stored);
  EXPECT_EQ(page->section.cells.size(), shell::firstWords().size() + shell::kMostOwnWords);

  game.clearEvents();
  game.tapNode(page->addButton);
  EXPECT_FALSE(page->keyboard);
  EXPECT_NE(page->message->getString().find("20"), std::string::npos) << page->message->getString();
  EXPECT_TRUE(game.storeWrites().empty());
}

TEST(WordsCorner, TheBackButtonReturnsToTheCornerAndTheBackKeyHome) {
  GameHarness game;
  game.launch(480, 320);
  WordsCorner* page = openWordsCorner(game);
  ASSERT_NE(page, nullptr);
  game.tapNode(page->backButton);
  game.wait(1.2);
  EXPECT_NE(game.screen<ParentsCorner>(), nullptr);
  page = openWordsCorner(game);
  ASSERT_NE(page, nullptr);
  game.back();
  game.wait(1.2);
  EXPECT_EQ(game.scenes().back(), "HomeScrean");
}

}  // namespace

// The report lists the words as the corner does, once a word was tried.
TEST(WordsCorner, TheReportListsTheWordsOnceOneWasTried) {
  GameHarness game;
  game.launch(1024, 768);
  ASSERT_TRUE(shell::renameChild(game.store(), 1, "Sam").child);
  const std::vector<const shell::FamilyDescription*> families = shell::familiesPractisable();
  const ProgressReport before = buildProgressReport(game.store(), families);
  EXPECT_FALSE(before.words);

  const int letters[] = {3, 1, 3};
  shell::recordWordRating(game.store(), "cat", 1, letters);
  const ProgressReport after = buildProgressReport(game.store(), families);
  ASSERT_TRUE(after.words);
  ASSERT_GE(after.words->cells.size(), 2u);
  EXPECT_EQ(after.words->cells[0].label->getString(), "Sam");
  EXPECT_EQ(after.words->cells[1].label->getString(), "cat");
  EXPECT_EQ(after.words->cells[1].practice->getString(), "1 try \xC2\xB7 best 1 \xC2\xB7 last 1");
  for (const WordProgressCell& c : after.words->cells) EXPECT_EQ(c.removeButton, nullptr);
  // On a page, inside its width.
  const engine::Rect section = after.words->node->boundingBox();
  EXPECT_GE(section.minX(), 0.f);
  EXPECT_LE(section.maxX(), kReportPageWidth);
}
