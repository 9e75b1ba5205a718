// The key scheme and the seeding of the progress store at launch.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/store/key_value_store.h"
#include "shell/progress_store.h"
#include "support/game_harness.h"

using game_test::GameHarness;
using shell::Family;

namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

Writes firstRunWrites() {
  Writes w{{"FirstTimeRunApp", "true"}};
  for (int i = 0; i < 26; ++i) {
    const std::string n = std::to_string(i);
    w.push_back({"StarRating_CapitalLetter_" + n, "0"});
    w.push_back({"CapitalLetter_Lock_" + n, "0"});
    w.push_back({"StarRating_SmallLetter_" + n, "0"});
    w.push_back({"SmallLetter_Lock_" + n, "0"});
    if (i <= 10) {
      w.push_back({"StarRating_NumberLetter_" + n, "0"});
      w.push_back({"NumberLetter_Lock_" + n, "0"});
    }
  }
  w.push_back({"CapitalLetter_Lock_0", "1"});
  w.push_back({"SmallLetter_Lock_0", "1"});
  w.push_back({"NumberLetter_Lock_0", "1"});
  return w;
}

Writes secondRunWrites() {
  Writes w{{"SecondTimeRunApp", "true"}};
  for (int i = 0; i < 26; ++i) {
    const std::string n = std::to_string(i);
    w.push_back({"StarRating_CapitalLetter_Cursive_" + n, "0"});
    w.push_back({"CapitalLetter_Lock_Cursive_" + n, "0"});
    w.push_back({"StarRating_SmallLetter_Cursive_" + n, "0"});
    w.push_back({"SmallLetter_Lock_Cursive_" + n, "0"});
  }
  w.push_back({"CapitalLetter_Lock_Cursive_0", "1"});
  w.push_back({"SmallLetter_Lock_Cursive_0", "1"});
  return w;
}

// Every store write is followed directly by a flush.
void expectEachWriteFlushed(const GameHarness& game) {
  for (size_t i = 0; i < game.events.size(); ++i)
    if (game.events[i].kind == "store") {
      ASSERT_LT(i + 1, game.events.size());
      EXPECT_EQ(game.events[i + 1].kind, "flush") << "after " << game.events[i].str("key");
    }
}

class TempDir {
 public:
  TempDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("progress-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::filesystem::path file() const { return path_ / "progress.db"; }

 private:
  std::filesystem::path path_;
};

TEST(ProgressKeys, FormatTheIndexInPlainDecimal) {
  EXPECT_EQ(shell::lockKey(Family::CapitalLetter, 0), "CapitalLetter_Lock_0");
  EXPECT_EQ(shell::ratingKey(Family::NumberLetter, 10), "StarRating_NumberLetter_10");
  EXPECT_EQ(shell::ratingKey(Family::SmallLetterCursive, 25), "StarRating_SmallLetter_Cursive_25");
  EXPECT_EQ(shell::lockKey(Family::CapitalLetterCursive, 7), "CapitalLetter_Lock_Cursive_7");
  EXPECT_EQ(shell::familyOfCategory(2), Family::SmallLetter);
  EXPECT_EQ(shell::familyOfCategory(0), std::nullopt);
  EXPECT_EQ(shell::familyOfCategory(4), std::nullopt);
}

TEST(ProgressKeys, OnlyOneUnlocks) {
  auto store = engine::KeyValueStore::openInMemory();
  for (const char* value : {"yes", "", "0", "11", " 1"}) {
    store->setString("CapitalLetter_Lock_3", value);
    EXPECT_FALSE(shell::isUnlocked(*store, Family::CapitalLetter, 3)) << '"' << value << '"';
  }
  EXPECT_FALSE(shell::isUnlocked(*store, Family::CapitalLetter, 4));  // missing
  store->setString("CapitalLetter_Lock_3", "1");
  EXPECT_TRUE(shell::isUnlocked(*store, Family::CapitalLetter, 3));
}

TEST(Seeding, FirstLaunchWritesBothStepsInOrderEachFlushed) {
  GameHarness game;
  game.launch();
  Writes expected = firstRunWrites();
  const Writes second = secondRunWrites();
  EXPECT_EQ(expected.size(), 1u + 63 + 63 + 3);
  EXPECT_EQ(second.size(), 1u + 104 + 2);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(game.storeWrites(), expected);
  expectEachWriteFlushed(game);

  auto& store = game.store();
  EXPECT_EQ(store.getString("NumberLetter_Lock_10"), "0");
  EXPECT_EQ(store.getString("NumberLetter_Lock_11"), "");
  EXPECT_EQ(store.getString("StarRating_NumberLetter_11"), "");
}

TEST(Seeding, SecondLaunchOnTheSameFileWritesNothing) {
  TempDir dir;
  {
    GameHarness game(engine::KeyValueStore::open(dir.file()));
    game.launch();
    EXPECT_FALSE(game.storeWrites().empty());
  }
  GameHarness game(engine::KeyValueStore::open(dir.file()));
  game.launch();
  EXPECT_TRUE(game.storeWrites().empty());
  EXPECT_EQ(game.count("flush"), 0u);
  EXPECT_EQ(game.store().getString("SmallLetter_Lock_0"), "1");
  EXPECT_EQ(game.store().getString("SmallLetter_Lock_Cursive_0"), "1");
}

TEST(Seeding, StoreWithOnlyTheFirstFlagGetsOnlyTheCursiveStep) {
  auto store = engine::KeyValueStore::openInMemory();
  store->setBool("FirstTimeRunApp", true);
  store->setString("CapitalLetter_Lock_4", "1");
  store->setString("StarRating_CapitalLetter_3", "2");
  store->flush();
  GameHarness game(std::move(store));
  game.launch();
  EXPECT_EQ(game.storeWrites(), secondRunWrites());
  expectEachWriteFlushed(game);
  // Progress already made is left alone.
  EXPECT_EQ(game.store().getString("CapitalLetter_Lock_4"), "1");
  EXPECT_EQ(game.store().getString("StarRating_CapitalLetter_3"), "2");
}

}  // namespace
