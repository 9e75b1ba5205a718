// The key scheme and the seeding of the progress store at launch.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "platform/store/key_value_store.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "shell/progress_store.h"
#include "support/emulation.h"
#include "support/families.h"
#include "support/game_harness.h"

using game_test::GameHarness;

namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

// The first seeding step as an ordered list: the flag, 26 x 4 letter keys, 11 x 2 number keys and
// 3 unlocks, 130 writes in all. Order matters, because the tests compare the whole sequence.
Writes firstRunWrites() {
  Writes w{{"FirstTimeRunApp", "true"}};
  for (int i = 0; i < 26; ++i) {
    const std::string n = std::to_string(i);
    w.push_back({"StarRating_CapitalLetter_" + n, "0"});
    w.push_back({"CapitalLetter_Lock_" + n, "0"});
    w.push_back({"StarRating_SmallLetter_" + n, "0"});
    w.push_back({"SmallLetter_Lock_" + n, "0"});
    // Numbers have indices 0 to 10, so they stop after eleven while the letters go on to 25.
    if (i <= 10) {
      w.push_back({"StarRating_NumberLetter_" + n, "0"});
      w.push_back({"NumberLetter_Lock_" + n, "0"});
    }
  }
  // These keys were already written as "0" in the loop and are now written again as "1". The 130
  // writes therefore leave 127 distinct keys.
  w.push_back({"CapitalLetter_Lock_0", "1"});
  w.push_back({"SmallLetter_Lock_0", "1"});
  w.push_back({"NumberLetter_Lock_0", "1"});
  return w;
}

// The second step covers the two cursive families and has no number keys: 1 + 26 x 4 + 2 = 107
// writes.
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

// The print models' step: its six families glyph by glyph in table order (the numbers drop out
// after 10), each glyph's rating then its lock; then each family's first glyph unlocked.
Writes printModelsWrites() {
  const char* const models[] = {"Slanted", "Exit"};
  const char* const kinds[] = {"CapitalLetter", "SmallLetter", "NumberLetter"};
  Writes w{{"Seeded_PrintModels", "true"}};
  for (int i = 0; i < 26; ++i) {
    const std::string n = std::to_string(i);
    for (const char* model : models)
      for (const char* kind : kinds) {
        if (std::string(kind) == "NumberLetter" && i > 10) continue;
        w.push_back({std::string("StarRating_") + kind + "_" + model + "_" + n, "0"});
        w.push_back({std::string(kind) + "_Lock_" + model + "_" + n, "0"});
      }
  }
  for (const char* model : models)
    for (const char* kind : kinds) w.push_back({std::string(kind) + "_Lock_" + model + "_0", "1"});
  return w;
}

Writes joined(std::initializer_list<Writes> steps) {
  Writes all;
  for (const Writes& step : steps) all.insert(all.end(), step.begin(), step.end());
  return all;
}

// Each seeding step's writes, its flag first, are followed by one flush: one transaction.
void expectEachStepFlushedWhole(const GameHarness& game, const std::vector<size_t>& stepSizes) {
  // For sizes 130 and 107 the expected list is 130 stores, a flush, 107 stores and a flush. A
  // flush in the middle of a step, a missing one or an extra one makes the lists differ.
  std::vector<std::string> expected, seen;
  for (size_t size : stepSizes) {
    expected.insert(expected.end(), size, "store");
    expected.push_back("flush");
  }
  for (const auto& e : game.events)
    if (e.kind == "store" || e.kind == "flush") seen.push_back(e.kind);
  EXPECT_EQ(seen, expected);
}

// Whether a write belongs to a step that a family added after the five runs: its flag or one of
// its families' keys.
bool ofALaterFamily(const std::string& key) {
  for (const shell::FamilyDescription& f : shell::families()) {
    const std::string_view flag = f.seedingFlag;
    if (flag == "FirstTimeRunApp" || flag == "SecondTimeRunApp") continue;
    if (key == flag) return true;
    for (int i = 0; i < f.glyphCount; ++i)
      if (key == f.ratingKey(i) || key == f.lockKey(i)) return true;
  }
  return false;
}

// The values the writes leave, the last write of a key winning.
std::map<std::string, std::string> finalValues(const Writes& writes) {
  std::map<std::string, std::string> values;
  // Assignment overwrites, so CapitalLetter_Lock_0 ends as "1" and not as the "0" written first.
  for (const auto& [key, value] : writes) values[key] = value;
  return values;
}

// A private directory for one database file, removed with everything in it when the object goes
// out of scope. The random number and process id in its name keep parallel runs apart.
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
  EXPECT_EQ(game_test::family("capital").lockKey(0), "CapitalLetter_Lock_0");
  EXPECT_EQ(game_test::family("number").ratingKey(10), "StarRating_NumberLetter_10");
  EXPECT_EQ(game_test::family("small-cursive").ratingKey(25), "StarRating_SmallLetter_Cursive_25");
  EXPECT_EQ(game_test::family("capital-cursive").lockKey(7), "CapitalLetter_Lock_Cursive_7");
  EXPECT_EQ(shell::familyOfCategory(2), &game_test::family("small"));
  EXPECT_EQ(shell::familyOfCategory(0), nullptr);
  EXPECT_EQ(shell::familyOfCategory(4), &game_test::family("capital-cursive"));
  EXPECT_EQ(shell::familyOfCategory(5), &game_test::family("small-cursive"));
  int unused = 1;
  for (const shell::FamilyDescription& f : shell::families()) unused = std::max(unused, f.category + 1);
  EXPECT_EQ(shell::familyOfCategory(unused), nullptr);
}

// The family table writes what the game wrote before its families became data, byte for byte
// and in the same order: the launch's writes and flushes on a fresh store against the record
// kept in seeding_writes.txt, then the step of the families that came later.
TEST(Seeding, WritesOfAFreshLaunchEqualTheRecordedOnes) {
  const char* source = std::getenv("TRACEGAME_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/tests/shell/seeding_writes.txt");
  ASSERT_TRUE(in) << "tests/shell/seeding_writes.txt";
  std::vector<std::string> recorded, seen;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') recorded.push_back(line);

  GameHarness game;
  game.launch();
  for (const auto& e : game.events) {
    if (e.kind == "store") seen.push_back(e.str("key") + " " + e.str("value"));
    if (e.kind == "flush") seen.push_back("flush");
  }
  EXPECT_EQ(recorded.size(), 1u + 126 + 3 + 1 + 1 + 104 + 2 + 1);
  // The five families' writes come first, as recorded; only families added later follow.
  ASSERT_GE(seen.size(), recorded.size());
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + std::ptrdiff_t(recorded.size())), recorded);
  for (size_t i = recorded.size(); i < seen.size(); ++i)
    EXPECT_TRUE(seen[i] == "flush" || ofALaterFamily(seen[i].substr(0, seen[i].find(' ')))) << seen[i];
}

TEST(ProgressKeys, OnlyOneUnlocks) {
  auto store = engine::MemoryStore::create();
  // The match is exact: a longer number, a leading space or an empty value leaves the letter
  // locked.
  for (const char* value : {"yes", "", "0", "11", " 1"}) {
    store->setString("CapitalLetter_Lock_3", value);
    EXPECT_FALSE(shell::isUnlocked(*store, game_test::family("capital"), 3)) << '"' << value << '"';
  }
  EXPECT_FALSE(shell::isUnlocked(*store, game_test::family("capital"), 4));  // missing
  store->setString("CapitalLetter_Lock_3", "1");
  EXPECT_TRUE(shell::isUnlocked(*store, game_test::family("capital"), 3));
}

TEST(Seeding, FirstLaunchWritesBothStepsInOrderEachStepFlushedOnce) {
  GameHarness game;
  game.launch();
  Writes expected = firstRunWrites();
  const Writes second = secondRunWrites();
  expected.insert(expected.end(), second.begin(), second.end());
  Writes seen = game.storeWrites();
  std::erase_if(seen, [](const auto& write) { return ofALaterFamily(write.first); });
  EXPECT_EQ(seen, expected);
  if (seen.size() == game.storeWrites().size())
    expectEachStepFlushedWhole(game, {firstRunWrites().size(), second.size()});

  auto& store = game.store();
  EXPECT_EQ(store.getString("NumberLetter_Lock_10"), "0");
  EXPECT_EQ(store.getString("NumberLetter_Lock_11"), "");
  EXPECT_EQ(store.getString("StarRating_NumberLetter_11"), "");
}

TEST(Seeding, SecondLaunchOnTheSameFileWritesNothing) {
  // Declared before the games so that it is destroyed after them, once their stores have let go of
  // the file.
  TempDir dir;
  {
    // The inner scope closes the first game and its store before the file is opened again, so the
    // second launch reads what was really saved.
    GameHarness game(engine::SqliteStore::open(dir.file()));
    game.launch();
    EXPECT_FALSE(game.storeWrites().empty());
  }
  GameHarness game(engine::SqliteStore::open(dir.file()));
  game.launch();
  EXPECT_TRUE(game.storeWrites().empty());
  EXPECT_EQ(game.count("flush"), 0u);
  EXPECT_EQ(game.store().getString("SmallLetter_Lock_0"), "1");
  EXPECT_EQ(game.store().getString("SmallLetter_Lock_Cursive_0"), "1");
}

TEST(Seeding, StoreWithOnlyTheFirstFlagGetsOnlyTheLaterSteps) {
  auto store = engine::MemoryStore::create();
  store->setBool("FirstTimeRunApp", true);
  store->setString("CapitalLetter_Lock_4", "1");
  store->setString("StarRating_CapitalLetter_3", "2");
  store->flush();
  GameHarness game(std::move(store));
  game.launch();
  Writes seen = game.storeWrites();
  std::erase_if(seen, [](const auto& write) { return ofALaterFamily(write.first); });
  EXPECT_EQ(seen, secondRunWrites());
  if (seen.size() == game.storeWrites().size()) expectEachStepFlushedWhole(game, {secondRunWrites().size()});
  // Progress already made is left alone.
  EXPECT_EQ(game.store().getString("CapitalLetter_Lock_4"), "1");
  EXPECT_EQ(game.store().getString("StarRating_CapitalLetter_3"), "2");
}

// The five families of the first two seeding steps, as the table has them.
std::vector<shell::FamilyDescription> tableOfTheFive() {
  std::vector<shell::FamilyDescription> table;
  for (const shell::FamilyDescription& f : shell::families())
    if (f.seedingFlag == std::string_view("FirstTimeRunApp") || f.seedingFlag == std::string_view("SecondTimeRunApp"))
      table.push_back(f);
  return table;
}

// The five with a family added after them: three shapes on a step of their own.
std::vector<shell::FamilyDescription> tableWithANewcomer() {
  std::vector<shell::FamilyDescription> table = tableOfTheFive();
  shell::FamilyDescription shapes = game_test::family("number");
  shapes.id = "shapes";
  shapes.glyphCount = 3;
  shapes.seedingFlag = "Seeded_shapes";
  shapes.ratingKeys = {"StarRating_Shape_", ""};
  shapes.lockKeys = {"Shape_Lock_", ""};
  table.push_back(shapes);
  return table;
}

Writes newcomerWrites() {
  Writes w{{"Seeded_shapes", "true"}};
  for (const char* n : {"0", "1", "2"}) {
    w.push_back({std::string("StarRating_Shape_") + n, "0"});
    w.push_back({std::string("Shape_Lock_") + n, "0"});
  }
  w.push_back({"Shape_Lock_0", "1"});
  return w;
}

// A store seeded before the newcomer existed gets the newcomer's step alone, once; a fresh
// store gets the two first-run steps exactly as before, then the newcomer's.
TEST(Seeding, AFamilyAddedLaterIsSeededOnEveryStoreByItsOwnStep) {
  const auto table = tableWithANewcomer();
  const Writes fresh = joined({firstRunWrites(), secondRunWrites(), newcomerWrites()});
  struct Case {
    const char* name;
    bool seededBefore;
    Writes expected;
    std::vector<size_t> steps;
  };
  const Case cases[] = {
      {"a store seeded before it", true, newcomerWrites(), {newcomerWrites().size()}},
      {"a fresh store", false, fresh, {firstRunWrites().size(), secondRunWrites().size(), newcomerWrites().size()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = engine::MemoryStore::create();
    if (c.seededBefore) {
      shell::seedProgress(*store, tableOfTheFive());
      store->setString("StarRating_CapitalLetter_0", "3");
      store->setString("CapitalLetter_Lock_1", "1");
      store->flush();
    }
    GameHarness game(std::move(store));
    shell::seedProgress(game.store(), table);
    EXPECT_EQ(game.storeWrites(), c.expected);
    expectEachStepFlushedWhole(game, c.steps);
    EXPECT_EQ(game.store().getString("StarRating_CapitalLetter_0"), c.seededBefore ? "3" : "0");
    game.events.clear();
    shell::seedProgress(game.store(), table);
    EXPECT_TRUE(game.storeWrites().empty());
  }
}

// A store from before the print models (both first steps run, some progress made) gets exactly
// their keys on the next launch, in one transaction, and keeps everything it held; the launch
// after writes nothing.
TEST(Seeding, AStoreFromBeforeThePrintModelsGetsTheirKeysAlone) {
  auto store = engine::MemoryStore::create();
  for (const auto& [key, value] : joined({firstRunWrites(), secondRunWrites()})) {
    if (value == "true") store->setBool(key, true);
    else store->setString(key, value);
  }
  store->setString("StarRating_SmallLetter_Cursive_0", "3");
  store->setString("SmallLetter_Lock_Cursive_1", "1");
  store->flush();
  const auto before = store->all();
  GameHarness game(std::move(store));
  game.launch();
  EXPECT_EQ(game.storeWrites(), printModelsWrites());
  expectEachStepFlushedWhole(game, {printModelsWrites().size()});
  for (const auto& [key, value] : before) EXPECT_EQ(game.store().getString(key), value) << key;
  game.events.clear();
  shell::seedProgress(game.store());
  EXPECT_TRUE(game.storeWrites().empty());
}

// The process dies at one of the seeding writes: each step is in the store whole or not at
// all, and the next launch completes what is missing.
TEST(Seeding, AKillDuringSeedingLeavesEachStepWholeOrAbsent) {
  SKIP_FORKING_TEST_UNDER_EMULATION();
  const auto first = finalValues(firstRunWrites()), second = finalValues(secondRunWrites());
  // Kill positions count writes, 130 and 107, not distinct keys, because the repeated unlock
  // writes are counted too.
  const int firstSize = int(firstRunWrites().size()), secondSize = int(secondRunWrites().size());
  struct Case {
    const char* name;
    int killAtWrite;  // 1-based, before that write is made
    bool firstStepKept;
  };
  const Case cases[] = {
      {"at the first flag", 1, false},
      {"after the first flag", 2, false},
      {"in the middle of the first step", 40, false},
      {"at the first step's last unlock", firstSize, false},
      {"at the second flag", firstSize + 1, true},
      {"at the second step's last unlock", firstSize + secondSize, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // Forks before any store is open, so each process opens its own connection; a SQLite
    // connection must not be carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      GameHarness game(engine::SqliteStore::open(dir.file()));
      int writes = 0;
      engine::setTraceSink([&](std::string_view kind, const engine::TraceFields&) {
        // SIGKILL cannot be caught, so no destructor or pending flush runs in the child, as in a
        // real sudden death.
        if (kind == "store" && ++writes == c.killAtWrite) raise(SIGKILL);
      });
      game.launch();
      // Reached only if the kill did not happen; the parent's check for SIGKILL then fails.
      // Leaving with _exit skips the destructors, so the child does not remove the directory the
      // parent still needs.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    {
      // Looks at the file before any new launch can repair it, and closes it again at the end of
      // the block.
      auto store = engine::SqliteStore::open(dir.file());
      int firstFound = 0, secondFound = 0;
      for (const auto& [key, value] : first) firstFound += store->getString(key) == value;
      // Counts any non-empty value, so even a single key of the unfinished second step would show.
      for (const auto& [key, value] : second) secondFound += !store->getString(key).empty();
      // Killed at write 130, the flag and 128 other writes were already made but not flushed, and
      // none may be found. Killed at 131, the first step was flushed and its 127 keys must be
      // there.
      EXPECT_EQ(firstFound, c.firstStepKept ? int(first.size()) : 0);
      EXPECT_EQ(secondFound, 0);
    }

    GameHarness game(engine::SqliteStore::open(dir.file()));
    game.launch();
    // After the relaunch both steps must be complete, whichever of them the kill had cut off.
    for (const auto* step : {&first, &second})
      for (const auto& [key, value] : *step) EXPECT_EQ(game.store().getString(key), value) << key;
  }
}

}  // namespace
