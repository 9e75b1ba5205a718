// The practice keys the parents' corner reads: written with each rating, in its flush, beside
// rating and lock keys that keep their meaning.
#include <gtest/gtest.h>

#include <regex>

#include "board.h"
#include "shell/practice_record.h"

namespace tracing_test {
namespace {

// The checkpoints of the current glyph in the given order, each poked on its own.
void pokeInOrder(Board& b, const std::vector<int>& order) {
  for (int i : order) b.pokeCheckpoint(i);
  b.wait(1.2);
}

const shell::FamilyDescription& capitals() { return *shell::familyOfCategory(1); }

TEST(PracticeKeys, EachRatingAddsAnAttemptKeepsTheBestAndTheLastAndCountsLowOnes) {
  Board b;
  WhichCatagory = 1;
  struct Case {
    std::vector<int> order;
    const char* rating;
    int attempts, best, last, low;
  };
  const Case cases[] = {
      {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, "0", 1, 0, 0, 1},
      {{0, 1, 2, 3, 4, 5, 9, 8, 7, 6}, "2", 2, 2, 2, 1},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "3", 3, 3, 3, 1},
      {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, "0", 4, 3, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rating);
    b.enter<DrawCapitalA>(2);
    b.clearEvents();
    pokeInOrder(b, c.order);
    ASSERT_EQ(b.store().getString("StarRating_CapitalLetter_1"), c.rating);
    const shell::GlyphPractice p = shell::practiceOf(b.store(), capitals(), 1);
    EXPECT_EQ(p.attempts, c.attempts);
    EXPECT_EQ(p.best, c.best);
    EXPECT_EQ(p.last, c.last);
    EXPECT_EQ(p.lowRatings, c.low);
    EXPECT_TRUE(std::regex_match(p.lastTraced, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)"))) << p.lastTraced;

    // The rating, then its practice keys, then one flush; the next write is the unlock.
    std::vector<std::string> order;
    for (const auto& e : b.events)
      if (e.kind == "store") order.push_back(e.str("key"));
      else if (e.kind == "flush") order.push_back("flush");
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.front(), "StarRating_CapitalLetter_1");
    const auto flush = std::find(order.begin(), order.end(), "flush");
    for (auto it = order.begin() + 1; it != flush; ++it) EXPECT_TRUE(it->starts_with("Practice_capital_1_")) << *it;
    for (auto it = flush; it != order.end(); ++it) EXPECT_FALSE(it->starts_with("Practice_")) << *it;
  }
}

TEST(PracticeKeys, DamagedValuesStartTheCountAfresh) {
  Board b;
  for (const char* bad : {"", "x", "-3", "2x", "99999999999999999999"}) {
    b.store().setString("Practice_capital_4_Attempts", bad);
    EXPECT_EQ(shell::practiceOf(b.store(), capitals(), 4).attempts, 0) << bad;
  }
  b.store().setString("Practice_capital_4_Attempts", "7");
  b.store().setString("Practice_capital_4_Best", "oops");
  shell::writeRating(b.store(), capitals(), 4, 1, "2026-01-02 03:04");
  const shell::GlyphPractice p = shell::practiceOf(b.store(), capitals(), 4);
  EXPECT_EQ(p.attempts, 8);
  EXPECT_EQ(p.best, 1);
  EXPECT_EQ(p.lastTraced, "2026-01-02 03:04");
}

}  // namespace
}  // namespace tracing_test
