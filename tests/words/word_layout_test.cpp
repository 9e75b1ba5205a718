// Words set out on the writing lines: true sizes, one baseline, no overlaps, inside the board.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "shell/family.h"
#include "words/word_layout.h"

namespace words_test {
namespace {

using words::LaidLetter;
using words::WordLayout;

// A refused word is recorded as a failure and the test goes on with a default WordLayout, so no
// empty optional is dereferenced.
WordLayout laidOut(const char* word, const char* model) {
  auto layout = words::layoutWord(word, model);
  EXPECT_TRUE(layout.has_value()) << word;
  return layout.value_or(WordLayout{});
}

// The design y of a letter's centre lines' lowest and highest points.
std::pair<double, double> reach(const LaidLetter& l) {
  // Both start far beyond the board, so the first point sets them; a glyph without stroke points
  // would keep lo above hi and fail the checks on them.
  double lo = 1e9, hi = -1e9;
  for (const auto& stroke : l.family->strokesOf(l.glyph))
    for (engine::Point p : stroke.points) lo = std::min(lo, double(l.map(p).y)), hi = std::max(hi, double(l.map(p).y));
  return {lo, hi};
}

TEST(WordLayout, EllaSitsOnOneBaselineWithSmallLettersAtTheMidlineAndTallOnesAtTheTop) {
  const WordLayout l = laidOut("Ella", "print");
  ASSERT_EQ(l.lines.size(), 1u);
  const double tolerance = 0.6 * l.unit;  // a bowl dips a little under the line it sits on
  for (const LaidLetter& letter : l.letters) {
    const auto [lo, hi] = reach(letter);
    EXPECT_NEAR(lo, l.lines[0].baseline, tolerance) << letter.letter;
    // Of the letters in Ella only the a stops at the midline; the E and both l's have to reach the
    // top line.
    const double top = letter.letter == 'a' ? l.midline(0) : l.topLine(0);
    EXPECT_NEAR(hi, top, tolerance) << letter.letter;
  }
}

TEST(WordLayout, NoTwoPrintLettersOverlapAndEveryWordStaysInsideTheBoard) {
  const engine::Rect area = words::wordArea();
  for (const char* model : {"print", "cursive", "slanted-print", "exit-print"})
    for (const char* word : {"Sam", "Ella", "cat", "zoo", "Wimbledonway", "mmmmmmmmmmmm", "i", "2026"}) {
      SCOPED_TRACE(testing::Message() << word << " " << model);
      const WordLayout l = laidOut(word, model);
      // One laid letter for each byte, which holds because the words here are plain ASCII.
      ASSERT_EQ(l.letters.size(), std::strlen(word));
      EXPECT_GE(l.unit, words::kSmallestUnit);
      EXPECT_LE(l.lines.size(), 2u);
      for (size_t i = 0; i < l.letters.size(); ++i) {
        const engine::Rect ink = l.letters[i].ink;
        EXPECT_GE(ink.minX(), area.minX() - 0.5f);
        EXPECT_LE(ink.maxX(), area.maxX() + 0.5f);
        EXPECT_GE(ink.minY(), area.minY() - 0.5f);
        EXPECT_LE(ink.maxY(), area.maxY() + 0.5f);
        // Only neighbours on the same line are compared: the first letter has none before it, a
        // new line starts again at the left, and a joined letter may run into the one before.
        if (i == 0 || l.letters[i].line != l.letters[i - 1].line || l.letters[i].joinedToPrevious) continue;
        EXPECT_LT(l.letters[i - 1].ink.maxX(), ink.minX()) << "letter " << i << " overlaps the one before";
      }
    }
}

TEST(WordLayout, ATwelveLetterWordTakesTwoLinesRatherThanLettersTooSmall) {
  for (const char* model : {"print", "cursive"}) {
    const WordLayout l = laidOut("Caterpillars", model);
    EXPECT_EQ(l.lines.size(), 2u) << model;
    EXPECT_GE(l.unit, words::kSmallestUnit) << model;
    // y grows upwards, so the second baseline has to lie below the first line's descender line, or
    // hanging tails would reach into the second line's letters.
    EXPECT_LT(l.lines[1].baseline, l.descender(0)) << model;
  }
  // A short word stays on one line, and a word that can't be laid out gives an empty optional
  // instead of a partial layout.
  EXPECT_EQ(laidOut("Sam", "print").lines.size(), 1u);
  EXPECT_FALSE(words::layoutWord("", "print"));
  EXPECT_FALSE(words::layoutWord("a-b", "print"));
}

}  // namespace
}  // namespace words_test
