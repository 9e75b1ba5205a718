// The practice keys the parents' corner reads: written with each rating, in its flush, beside
// rating and lock keys that keep their meaning.
#include <gtest/gtest.h>

#include <limits>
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

TEST(PracticeKeys, EachRatingAddsAnAttemptKeepsTheBestTheLastTwoAndCountsLowOnes) {
  Board b;
  WhichCatagory = 1;
  struct Case {
    std::vector<int> order;
    const char* rating;
    int attempts, best, last, low;
    std::vector<int> recent;
  };
  const Case cases[] = {
      {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, "0", 1, 0, 0, 1, {0}},
      {{0, 1, 2, 3, 4, 5, 9, 8, 7, 6}, "2", 2, 2, 2, 1, {0, 2}},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "3", 3, 3, 3, 1, {2, 3}},
      {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, "0", 4, 3, 0, 2, {3, 0}},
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
    EXPECT_EQ(p.recent, c.recent);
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

// Whatever a damaged or hostile store holds under a practice key, the next rating is written
// and every counter comes out sane: saturated at the top, never negative, never wrapped.
TEST(PracticeKeys, DamagedOrHugeValuesAreReadSanelyAndNeverStopARating) {
  const std::string top = std::to_string(std::numeric_limits<int>::max());
  const std::string megabyteOfDigits(1 << 20, '9');
  struct Value {
    std::string stored;
    std::string count;  // Attempts and Low after one more rating of 0
    std::string best;   // Best after a rating of 0
  };
  const Value values[] = {
      {top, top, "3"}, {"-5", "1", "0"}, {"abc", "1", "0"}, {"1e99", top, "3"}, {megabyteOfDigits, top, "3"},
  };
  const char* const fields[] = {"Attempts", "Best", "Last", "Low", "When"};
  Board b;
  WhichCatagory = 1;
  for (const char* field : fields) {
    for (const Value& v : values) {
      SCOPED_TRACE(std::string(field) + " = " + v.stored.substr(0, 12));
      for (const char* other : fields) b.store().setString(shell::practiceKey(capitals(), 4, other), "");
      const std::string key = shell::practiceKey(capitals(), 4, field);
      b.store().setString(key, v.stored);
      b.store().flush();
      b.clearEvents();
      b.enter<DrawCapitalA>(5);
      pokeInOrder(b, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
      ASSERT_EQ(b.store().getString("StarRating_CapitalLetter_4"), "0");
      const auto stored = [&](const char* f) { return b.store().getString(shell::practiceKey(capitals(), 4, f)); };
      const bool counts = std::string(field) == "Attempts" || std::string(field) == "Low";
      EXPECT_EQ(stored("Attempts"), std::string(field) == "Attempts" ? v.count : "1");
      EXPECT_EQ(stored("Low"), std::string(field) == "Low" ? v.count : "1");
      EXPECT_EQ(stored("Best"), std::string(field) == "Best" ? v.best : "0");
      EXPECT_EQ(stored("Last"), "0");
      EXPECT_TRUE(std::regex_match(stored("When"), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)")));
      // What the corner shows is bounded whatever was stored.
      const shell::GlyphPractice p = shell::practiceOf(b.store(), capitals(), 4);
      EXPECT_GE(p.attempts, 1);
      EXPECT_LE(p.best.value_or(0), 3);
      if (counts || std::string(field) == "Best") {
        bool logged = false;
        for (const auto& e : b.events)
          logged |= e.kind == "log" && e.str("text").find(key) != std::string::npos;
        EXPECT_EQ(logged, v.stored != top || std::string(field) == "Best") << "a repaired value is logged";
      }
    }
  }
}

// A "when" longer than any time the game writes is cut to a few whole characters.
TEST(PracticeKeys, AnOverlongWhenIsCutToWholeCharacters) {
  Board b;
  b.store().setString(shell::practiceKey(capitals(), 2, "When"), std::string(40, 'x') + "\xC3\xA9" + std::string(1 << 20, 'y'));
  const std::string when = shell::practiceOf(b.store(), capitals(), 2).lastTraced;
  EXPECT_EQ(when, std::string(32, 'x'));
  b.store().setString(shell::practiceKey(capitals(), 2, "When"), std::string(31, 'x') + "\xC3\xA9" + "tail");
  EXPECT_EQ(shell::practiceOf(b.store(), capitals(), 2).lastTraced, std::string(31, 'x'));
}

}  // namespace
}  // namespace tracing_test
