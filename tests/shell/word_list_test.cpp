// The words a child can write: the child's own name first when it can be a board, the first
// words, then the grown-ups' words for this child (at most 20, each checked); a stored list
// that is not the game's is set aside and logged, read no further than a bound.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/children.h"
#include "shell/word_list.h"
#include "shell/word_record.h"
#include "support/game_harness.h"

using game_test::GameHarness;

namespace {

std::vector<std::string> wordsOf(const std::vector<shell::ListedWord>& list) {
  std::vector<std::string> out;
  for (const shell::ListedWord& w : list) out.push_back(w.word);
  return out;
}

std::vector<std::string> firstWordsList() {
  std::vector<std::string> out;
  for (std::string_view w : shell::firstWords()) out.emplace_back(w);
  return out;
}

// Twenty distinct good words that are not first words: "Ab", "Ac", ...
std::vector<std::string> manyWords(size_t n) {
  std::vector<std::string> out;
  for (size_t i = 0; i < n; ++i) out.push_back(std::string("Q") + char('a' + i % 26) + char('a' + i / 26));
  return out;
}

TEST(WordList, FirstWordsAreShortPrintWordsEachOnce) {
  const auto first = firstWordsList();
  EXPECT_GE(first.size(), 25u);
  for (const std::string& w : first) {
    EXPECT_TRUE(w.size() == 3 || w.size() == 4) << w;
    EXPECT_FALSE(shell::wordProblem(w)) << w;
    EXPECT_EQ(std::count(first.begin(), first.end(), w), 1) << w;
  }
}

TEST(WordList, NameFirstThenFirstWordsThenTheGrownUpsWords) {
  GameHarness game;
  auto& store = game.store();
  ASSERT_TRUE(shell::renameChild(store, 1, "Sam").child);
  ASSERT_EQ(shell::addOwnWord(store, "Ella").problem, "");
  ASSERT_EQ(shell::addOwnWord(store, " kite ").problem, "") << "trimmed as typed";
  std::vector<std::string> expected = {"Sam"};
  for (const std::string& w : firstWordsList()) expected.push_back(w);
  expected.push_back("Ella");
  expected.push_back("kite");
  EXPECT_EQ(wordsOf(shell::wordList(store)), expected);
  EXPECT_EQ(shell::wordList(store).front().source, shell::WordSource::Name);
  EXPECT_EQ(shell::wordList(store).back().source, shell::WordSource::Own);
  EXPECT_EQ(store.getString(shell::kOwnWordsKey), "Ella\nkite");

  shell::removeOwnWord(store, "Ella");
  EXPECT_EQ(shell::ownWords(store), std::vector<std::string>{"kite"});
}

TEST(WordList, ANameThatCannotBeABoardGivesNoNameBoard) {
  struct Case {
    const char* name;
    std::optional<std::string> word;
  };
  const Case cases[] = {
      {"Ella", "Ella"},
      {"Child 1", std::nullopt},         // the name a store starts with: a number in it
      {"Zoë", std::nullopt},             // a letter no family has
      {"Maximilianusz", std::nullopt},   // 13 letters
      {"Sam", "Sam"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness game;
    auto& store = game.store();
    if (std::string(c.name) != shell::kFirstChildName) {
      ASSERT_TRUE(shell::renameChild(store, 1, c.name).child);
    }
    EXPECT_EQ(shell::nameWord(store), c.word);
    const auto list = shell::wordList(store);
    EXPECT_EQ(list.front().source, c.word ? shell::WordSource::Name : shell::WordSource::First);
    EXPECT_EQ(list.size(), firstWordsList().size() + (c.word ? 1 : 0));
  }
}

TEST(WordList, EachChildHasTheirOwnWords) {
  GameHarness game;
  auto& store = game.store();
  const auto ben = shell::addChild(store, "Ben");
  ASSERT_TRUE(ben.child);
  shell::playAs(store, *ben.child);
  ASSERT_EQ(shell::addOwnWord(store, "kite").problem, "");
  EXPECT_EQ(wordsOf(shell::wordList(store)).front(), "Ben");
  EXPECT_EQ(store.getString(shell::kOwnWordsKey), "kite");
  shell::playAs(store, shell::children(store).front());
  EXPECT_TRUE(shell::ownWords(store).empty());
  EXPECT_EQ(store.getString(shell::childKeyPrefix(ben.child->id) + std::string(shell::kOwnWordsKey)), "kite");
}

TEST(WordList, BadWordsAndTheTwentyFirstAreRefusedAndNothingIsStored) {
  GameHarness game;
  auto& store = game.store();
  for (const std::string& w : manyWords(shell::kMostOwnWords)) ASSERT_EQ(shell::addOwnWord(store, w).problem, "") << w;
  const auto before = store.all();
  for (const char* typed : {"", "   ", "Abcdefghijklm", "Zoë", "ab3", "cat", "Qaa", "Kite"}) {
    SCOPED_TRACE(typed);
    const shell::WordChange change = shell::addOwnWord(store, typed);
    EXPECT_NE(change.problem, "");
  }
  EXPECT_EQ(store.all(), before);
  EXPECT_NE(shell::addOwnWord(store, "Kite").problem.find("20"), std::string::npos) << "says why: the list is full";
  EXPECT_EQ(shell::ownWords(store).size(), shell::kMostOwnWords);
}

TEST(WordList, AStoredListThatIsNotTheGamesIsSetAsideAndLogged) {
  struct Case {
    const char* what;
    std::string stored;
    std::vector<std::string> kept;
  };
  std::string overFull;
  for (const std::string& w : manyWords(25)) overFull += (overFull.empty() ? "" : "\n") + w;
  auto first20 = manyWords(20);
  const Case cases[] = {
      {"bad lines among good", "Ella\n12ab\n\nElla\n\x01\xff\nkite\n", {"Ella", "kite"}},
      {"more than twenty", overFull, first20},
      {"a megabyte of one letter", std::string(1 << 20, 'a'), {}},
      {"spaces around a word", " Ella", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameHarness game;
    auto& store = game.store();
    store.setString(shell::kOwnWordsKey, c.stored);
    store.flush();
    EXPECT_EQ(shell::ownWords(store), c.kept);
    game.clearEvents();
    EXPECT_EQ(shell::tidyOwnWords(store), c.kept);
    EXPECT_EQ(game.count("log"), 1u);
    EXPECT_EQ(store.getString(shell::kOwnWordsSetAsideKey), c.stored.substr(0, 2048));
    EXPECT_EQ(shell::ownWords(store), c.kept);
    // Tidied once: the next reading is clean and writes nothing.
    game.clearEvents();
    shell::tidyOwnWords(store);
    EXPECT_EQ(game.count("store"), 0u);
    EXPECT_EQ(game.count("log"), 0u);
  }
}

}  // namespace
