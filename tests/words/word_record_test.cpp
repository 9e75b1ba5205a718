// The keys a word's ratings are kept under, and the words the game refuses before any key.
#include <gtest/gtest.h>

#include "platform/store/memory_store.h"
#include "shell/word_record.h"

namespace words_test {
namespace {

// The cases share one store and build on each other, so their order matters: each expected row
// includes the ratings recorded before it.
TEST(WordRecord, KeepsBestLastTriesTheLastTwoAndTheLettersUnderWordKeysOnly) {
  engine::MemoryStore store;
  // A word never rated reads as -1, which keeps it apart from a word rated with 0 stars.
  EXPECT_EQ(shell::readWordRating(store, "Sam").best, -1);
  struct Case {
    int stars;
    std::vector<int> letters;
    int best, tries;
    const char* recent;
  };
  // Best only rises, tries counts every rating, and recent holds the last two, newest last: after
  // 1 and 3 it is "1,3", then a 0 pushes out the 1 and gives "3,0" while best stays 3.
  const Case cases[] = {
      {1, {1, 3, 2}, 1, 1, "1"},
      {3, {3, 3, 3}, 3, 2, "1,3"},
      {0, {0, 2, 3}, 3, 3, "3,0"},
  };
  for (const Case& c : cases) {
    shell::recordWordRating(store, "Sam", c.stars, c.letters);
    const shell::WordRating r = shell::readWordRating(store, "Sam");
    EXPECT_EQ(r.best, c.best);
    EXPECT_EQ(r.last, c.stars);
    EXPECT_EQ(r.tries, c.tries);
    EXPECT_EQ(store.getString("Word_Sam_Recent"), c.recent);
    // The letters' stars are those of the latest try, not the best of each letter.
    EXPECT_EQ(shell::lastLetterStars(store, "Sam"), c.letters);
  }
  EXPECT_EQ(shell::recentWordRatings(store, "Sam"), (std::vector<int>{3, 0}));
  for (const auto& [key, value] : store.all()) EXPECT_TRUE(key.starts_with("Word_Sam_")) << key;
  // Another spelling is another word.
  EXPECT_EQ(shell::readWordRating(store, "sam").tries, 0);
}

TEST(WordRecord, RefusesBadWordsWithASentenceAndWritesNothing) {
  // The long one has thirteen letters, one over the twelve accepted below; digits pass on their
  // own, as in "2026", but not mixed with letters.
  const char* bad[] = {"", "   ", "abcdefghijklm", "Ca t", "ca-t", "caf\xc3\xa9", "ab12", "a\tb"};
  engine::MemoryStore store;
  for (const char* word : bad) {
    SCOPED_TRACE(word);
    const auto problem = shell::wordProblem(word);
    ASSERT_TRUE(problem.has_value());
    EXPECT_FALSE(problem->empty());
    EXPECT_TRUE(shell::wordKey(word, "Stars").empty());
    const int stars[] = {3};
    shell::recordWordRating(store, word, 3, stars);
  }
  // Checked once after the loop, so a key written for any of the refused words fails here.
  EXPECT_TRUE(store.all().empty());
  for (const char* good : {"Sam", "Ella", "zoo", "a", "abcdefghijkl", "2026", "10"})
    EXPECT_EQ(shell::wordProblem(good), std::nullopt) << good;
  EXPECT_EQ(shell::wordTrimmed("  Sam "), "Sam");
  // Stars outside 0 to 3, or more letters than the word has, write nothing either.
  const int four[] = {4};
  const int tooMany[] = {3, 3, 3, 3};
  shell::recordWordRating(store, "cat", 4, four);
  shell::recordWordRating(store, "cat", 3, tooMany);
  EXPECT_TRUE(store.all().empty());
}

TEST(WordRecord, ValuesThisGameDidNotWriteReadAsNothing) {
  engine::MemoryStore store;
  // Each value breaks a different rule: stars above 3, not a number, a negative count, a list
  // ending in a comma, and thirteen letters' stars for a word of three.
  store.setString("Word_cat_Stars", "9");
  store.setString("Word_cat_Last", "x");
  store.setString("Word_cat_Tries", "-4");
  store.setString("Word_cat_Recent", "3,");
  store.setString("Word_cat_Letters", "3,3,3,3,3,3,3,3,3,3,3,3,3");
  const shell::WordRating r = shell::readWordRating(store, "cat");
  EXPECT_EQ(r.best, -1);
  EXPECT_EQ(r.last, -1);
  EXPECT_EQ(r.tries, 0);
  EXPECT_TRUE(shell::recentWordRatings(store, "cat").empty());
  EXPECT_TRUE(shell::lastLetterStars(store, "cat").empty());
  const int letters[] = {2, 2, 2};
  // Recording starts afresh over the unusable values: best becomes 2 instead of staying at 9, and
  // tries becomes 1 instead of counting on from -4.
  shell::recordWordRating(store, "cat", 2, letters);
  EXPECT_EQ(store.getString("Word_cat_Stars"), "2");
  EXPECT_EQ(store.getString("Word_cat_Recent"), "2");
  EXPECT_EQ(store.getString("Word_cat_Tries"), "1");
}

}  // namespace
}  // namespace words_test
