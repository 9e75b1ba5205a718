// "Practise these" follows a glyph's recent tries: listed while its last two ratings (or its only
// one) are at most one star, weakest first, at most as many as asked; a store written before the
// recent ratings were kept still reads.
#include <gtest/gtest.h>

#include <map>

#include "platform/store/memory_store.h"
#include "shell/family.h"
#include "shell/practice_record.h"

namespace {

const shell::FamilyDescription& cursiveSmall() { return *shell::familyNamed("small-cursive"); }

std::vector<int> ratedThenListed(const std::map<int, std::vector<int>>& ratings, size_t most = 8) {
  auto store = engine::MemoryStore::create();
  const shell::FamilyDescription& family = cursiveSmall();
  for (const auto& [glyph, each] : ratings)
    for (int r : each) shell::writeRating(*store, family, glyph, r, "2026-12-31 10:00");
  return shell::practiseThese(*store, family, most);
}

TEST(PractiseThese, FollowsTheLastTwoRatings) {
  struct Case {
    const char* what;
    std::map<int, std::vector<int>> ratings;
    std::vector<int> listed;
  };
  const Case cases[] = {
      {"b rated 0, 0 then 3 leaves", {{1, {0, 0, 3}}}, {}},
      {"b rated 0, 0 is listed", {{1, {0, 0}}}, {1}},
      {"rated 1 then 0 enters", {{2, {3, 1, 0}}}, {2}},
      {"an only try of one star", {{4, {1}}}, {4}},
      {"one low try after a good one is not enough", {{4, {3, 0}}}, {}},
      {"weakest first, then the most low ratings, then the order",
       {{0, {1, 1}}, {3, {0, 0}}, {5, {1, 0}}, {6, {0, 1, 1, 1, 1}}, {7, {0}}},
       {3, 7, 5, 6, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ratedThenListed(c.ratings), c.listed) << c.what;

  std::map<int, std::vector<int>> many;
  for (int i = 0; i < 12; ++i) many[i] = {i % 2};
  EXPECT_EQ(ratedThenListed(many), (std::vector<int>{0, 2, 4, 6, 8, 10, 1, 3})) << "at most eight";
}

TEST(PractiseThese, AStoreFromBeforeReadsAndItsNextRatingJoinsTheLast) {
  auto store = engine::MemoryStore::create();
  const shell::FamilyDescription& family = cursiveSmall();
  // The keys as they were kept before the recent ratings: the last one stands alone.
  store->setString(shell::practiceKey(family, 0, "Attempts"), "5");
  store->setString(shell::practiceKey(family, 0, "Last"), "1");
  store->setString(shell::practiceKey(family, 0, "Low"), "4");
  store->setString(shell::practiceKey(family, 1, "Attempts"), "3");
  store->setString(shell::practiceKey(family, 1, "Last"), "3");
  store->setString(shell::practiceKey(family, 1, "Low"), "2");
  EXPECT_EQ(shell::practiseThese(*store, family, 8), std::vector<int>{0});
  shell::writeRating(*store, family, 0, 0, "2026-12-31 10:00");
  EXPECT_EQ(store->getString(shell::practiceKey(family, 0, "Recent")), "1,0");
  shell::writeRating(*store, family, 1, 1, "2026-12-31 10:00");
  EXPECT_EQ(store->getString(shell::practiceKey(family, 1, "Recent")), "3,1");
  EXPECT_EQ(shell::practiseThese(*store, family, 8), std::vector<int>{0});

  // A damaged value reads as the last rating alone and is rewritten sound.
  for (const std::string& damaged : {std::string("9,9"), std::string("0,0,0"), std::string("x"), std::string("1;0"),
                                     std::string(1 << 16, '0')}) {
    SCOPED_TRACE(damaged.substr(0, 8));
    store->setString(shell::practiceKey(family, 1, "Recent"), damaged);
    EXPECT_EQ(shell::practiceOf(*store, family, 1).recent, std::vector<int>{1});
  }
  shell::writeRating(*store, family, 1, 1, "2026-12-31 10:00");
  EXPECT_EQ(store->getString(shell::practiceKey(family, 1, "Recent")), "1,1");
  EXPECT_EQ(shell::practiseThese(*store, family, 8), (std::vector<int>{0, 1}));
}

}  // namespace
