// Several children in one store: the store before children opens as one child unchanged, a
// new child is seeded as a first launch, names are checked, and each child's keys stay theirs.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "shell/children.h"
#include "shell/practice_record.h"
#include "shell/progress_store.h"
#include "shell/store_dump.h"
#include "support/emulation.h"
#include "support/families.h"
#include "support/game_harness.h"
#include "support/temp_store_dir.h"

using game_test::GameHarness;

namespace {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// A store as the game wrote it before it knew children: the recorded seeding writes of a first
// launch (and the steps of any family added since), then a child's play (capital A to three stars and B opened, a practice record) and
// the parents' settings.
void writeStoreFromBefore(engine::KeyValueStore& store) {
  const char* source = std::getenv("TRACEGAME_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/tests/shell/seeding_writes.txt");
  ASSERT_TRUE(in) << "tests/shell/seeding_writes.txt";
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#' || line == "flush") continue;
    const size_t space = line.rfind(' ');
    store.setString(line.substr(0, space), line.substr(space + 1));
  }
  store.flush();
  shell::seedProgress(store);
  store.setString("StarRating_CapitalLetter_0", "3");
  store.setString("CapitalLetter_Lock_1", "1");
  store.setString("Practice_capital_0_Attempts", "2");
  store.setString("Practice_capital_0_Best", "3");
  store.setString("Practice_capital_0_When", "2026-12-30 17:05");
  store.setString("Parents_Music", "0");
  store.setString("Parents_CursiveLetters", "1");
  store.flush();
}

std::vector<std::string> namesOf(const std::vector<shell::Child>& all) {
  std::vector<std::string> names;
  for (const shell::Child& c : all) names.push_back(c.name);
  return names;
}

// The child's keys as the game names them.
std::map<std::string, std::string> keysOf(const engine::KeyValueStore& store, int id) {
  std::map<std::string, std::string> keys;
  for (const auto& [key, value] : store.all())
    if (shell::keyOwner(key) == id) keys[key.substr(shell::childKeyPrefix(id).size())] = value;
  return keys;
}

TEST(Children, AStoreFromBeforeOpensAsOneChildWithEveryKeyAsItWas) {
  test_support::TempStoreDir dir("children");
  KeyValues before;
  {
    auto store = engine::SqliteStore::open(dir.file());
    writeStoreFromBefore(*store);
    before = store->all();
  }
  for (int launch = 1; launch <= 2; ++launch) {
    SCOPED_TRACE(launch);
    GameHarness game(engine::SqliteStore::open(dir.file()));
    game.launch();
    EXPECT_TRUE(game.storeWrites().empty());
    EXPECT_EQ(game.count("flush"), 0u);
    EXPECT_EQ(game.store().all(), before);
    const auto all = shell::children(game.store());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, "Child 1");
    EXPECT_EQ(all[0].picture, shell::childPictures()[0]);
    EXPECT_EQ(shell::currentChild(game.store()).id, 1);
    // The dump is the one it always was.
    std::vector<std::string> flat;
    for (const auto& [key, value] : before) flat.push_back(key + "=" + value);
    EXPECT_EQ(shell::storeDumpLines(game.store()), flat);
  }
}

// A child added is seeded as a first launch seeds: the same writes in the same order, under
// the child's prefix, then the list in the transaction that makes the child exist.
TEST(Children, ANewChildIsSeededAsAFirstLaunchAndNothingElseChanges) {
  GameHarness fresh;
  fresh.launch();
  const KeyValues firstLaunch = fresh.storeWrites();
  const auto freshKeys = fresh.store().all();

  auto store = engine::MemoryStore::create();
  writeStoreFromBefore(*store);
  const auto before = keysOf(*store, 1);
  GameHarness game(std::move(store));
  game.launch();
  game.clearEvents();
  const shell::ChildChange ben = shell::addChild(game.store(), "  Ben ");
  ASSERT_TRUE(ben.child) << ben.problem;
  EXPECT_EQ(ben.child->name, "Ben");
  EXPECT_EQ(ben.child->id, 2);
  EXPECT_EQ(ben.child->picture, shell::childPictures()[1]);

  const KeyValues writes = game.storeWrites();
  ASSERT_GT(writes.size(), firstLaunch.size());
  for (size_t i = 0; i < firstLaunch.size(); ++i)
    EXPECT_EQ(writes[i], std::make_pair("Child2:" + firstLaunch[i].first, firstLaunch[i].second)) << i;
  for (size_t i = firstLaunch.size(); i < writes.size(); ++i)
    EXPECT_TRUE(writes[i].first.starts_with("Children_")) << writes[i].first;

  EXPECT_EQ(keysOf(game.store(), 1), before);
  const auto benKeys = keysOf(game.store(), 2);
  EXPECT_EQ(benKeys, (std::map<std::string, std::string>(freshKeys.begin(), freshKeys.end())));
  EXPECT_EQ(namesOf(shell::children(game.store())), (std::vector<std::string>{"Child 1", "Ben"}));
  // The store still reads as the child who plays.
  EXPECT_EQ(game.store().getString("StarRating_CapitalLetter_0"), "3");
}

// Each refused name says why in words, and nothing is written.
TEST(Children, BadNamesAreRefusedWithAMessageAndNothingIsStored) {
  GameHarness game;
  game.launch();
  ASSERT_TRUE(shell::renameChild(game.store(), 1, "Ann").child);
  const int ben = shell::addChild(game.store(), "Ben").child->id;
  struct Case {
    std::string name;
    std::string saying;  // a part of the message
  };
  const Case cases[] = {
      {"", "Type the child's name"},
      {std::string(25, 'x'), "at most 24 characters; this one has 25"},
      {"     ", "spaces alone"},
      {"\xE3\x80\x80 \t", "spaces alone"},  // an ideographic space and a tab
      {" ann ", "already a child called Ann"},
      {"Jun \xE3\x82\xB8\xE3\x83\xA5\xE3\x83\xB3", "cannot show the character \"\xE3\x82\xB8\" (U+30B8)"},
      {"Mia\nLee", "one line"},
      {"Bad\xFFname", "not text"},
  };
  const auto before = game.store().all();
  game.clearEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const shell::ChildChange added = shell::addChild(game.store(), c.name);
    EXPECT_FALSE(added.child);
    EXPECT_NE(added.problem.find(c.saying), std::string::npos) << added.problem;
    EXPECT_FALSE(shell::renameChild(game.store(), ben, c.name).child);
  }
  EXPECT_TRUE(game.storeWrites().empty());
  EXPECT_EQ(game.store().all(), before);

  // Characters are counted, not bytes; other scripts the font draws are names too.
  for (const std::string& good : std::vector<std::string>{"\xD0\x90\xD0\xBB\xD0\xB5\xD0\xBA\xD1\x81\xD0\xB0\xD0\xBD\xD0\xB4\xD1\x80\xD0\xB0"  // Александра
                           " \xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xB0 \xD0\x9C.",                // Иванова М.
                           "Zo\xC3\xAB", "Ann 2", std::string(24, 'y')}) {
    const shell::ChildChange added = shell::addChild(game.store(), good);
    EXPECT_TRUE(added.child) << good << ": " << added.problem;
  }

  // Twelve at most.
  for (int n = int(shell::children(game.store()).size()); n < shell::kMostChildren; ++n)
    ASSERT_TRUE(shell::addChild(game.store(), "Kid " + std::to_string(n)).child);
  const auto twelve = game.store().all();
  const shell::ChildChange thirteenth = shell::addChild(game.store(), "Thirteen");
  EXPECT_FALSE(thirteenth.child);
  EXPECT_NE(thirteenth.problem.find("at most 12 children"), std::string::npos) << thirteenth.problem;
  EXPECT_EQ(game.store().all(), twelve);
}

TEST(Children, RenamePictureAndRemoveKeepEachChildsKeysApart) {
  GameHarness game;
  game.launch();
  auto& store = game.store();
  const auto& capital = game_test::family("capital");
  shell::writeRating(store, capital, 0, 3, "2026-12-31 09:00");
  const int ben = shell::addChild(store, "Ben").child->id;
  const int cleo = shell::addChild(store, "Cleo").child->id;

  // Ben plays: his rating lands on his keys only.
  shell::playAs(store, shell::children(store)[1]);
  EXPECT_EQ(shell::currentChild(store).name, "Ben");
  EXPECT_EQ(store.getString(capital.ratingKey(0)), "0");
  shell::writeRating(store, capital, 0, 1, "2026-12-31 09:05");
  EXPECT_EQ(store.getString("Child2:" + capital.ratingKey(0)), "");  // read through his scope
  store.setScope({});
  EXPECT_EQ(store.getString(capital.ratingKey(0)), "3");
  EXPECT_EQ(store.getString("Child2:" + capital.ratingKey(0)), "1");
  EXPECT_EQ(store.getString("Child3:" + capital.ratingKey(0)), "0");
  EXPECT_EQ(store.getString("Children_Current"), std::to_string(ben));
  shell::playAs(store, shell::lastChosenChild(store));
  EXPECT_EQ(shell::currentChild(store).name, "Ben");

  EXPECT_TRUE(shell::renameChild(store, ben, "Benjamin").child);
  EXPECT_TRUE(shell::renameChild(store, ben, "benjamin").child);  // his own name in other letters
  EXPECT_FALSE(shell::renameChild(store, cleo, "BENJAMIN").child);
  const auto taken = shell::changeChildPicture(store, cleo, shell::childPictures()[0]);
  EXPECT_NE(taken.problem.find("Child 1 has this picture"), std::string::npos) << taken.problem;
  EXPECT_TRUE(shell::changeChildPicture(store, cleo, shell::childPictures()[5]).child);
  EXPECT_FALSE(shell::changeChildPicture(store, cleo, "photo.jpg").child);

  // Ben goes, with his progress; the first child plays; his id is never given again.
  EXPECT_EQ(shell::removeChild(store, ben), "");
  EXPECT_EQ(namesOf(shell::children(store)), (std::vector<std::string>{"Child 1", "Cleo"}));
  EXPECT_EQ(shell::currentChild(store).id, 1);
  EXPECT_EQ(store.getString(capital.ratingKey(0)), "3");
  for (const auto& [key, value] : store.all()) {
    if (shell::keyOwner(key) == ben || key.starts_with("Children_" + std::to_string(ben))) {
      EXPECT_EQ(value, "") << key;
    }
  }
  const shell::ChildChange dan = shell::addChild(store, "Dan");
  EXPECT_EQ(dan.child->id, cleo + 1);
  EXPECT_EQ(dan.child->picture, shell::childPictures()[1]);  // Ben's, free again

  // The first child can go too; the last one left cannot.
  EXPECT_EQ(shell::removeChild(store, 1), "");
  EXPECT_EQ(shell::currentChild(store).name, "Cleo");
  EXPECT_EQ(store.getString(capital.ratingKey(0)), "0");
  store.setScope({});
  EXPECT_EQ(store.getString(capital.ratingKey(0)), "");
  EXPECT_EQ(store.getString("Parents_Music"), "");  // the device's keys are no child's
  EXPECT_EQ(shell::removeChild(store, dan.child->id), "");
  EXPECT_NE(shell::removeChild(store, cleo).find("only child"), std::string::npos);

  // --dump-store: the device's keys, then each child's under their name.
  const auto lines = shell::storeDumpLines(store);
  const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
  EXPECT_LT(at("Children_List=" + std::to_string(cleo)), at("[child Cleo]"));
  EXPECT_LT(at("[child Cleo]"), at(capital.lockKey(0) + "=1"));
  EXPECT_LT(at(capital.lockKey(0) + "=1"), at("[no child's]"));
  EXPECT_LT(at("[no child's]"), ptrdiff_t(lines.size()));
}

// The process dies at a write or a commit of adding a child to a store from before: the store
// is the old one (no second child) or holds the whole child; the next add finishes the seeding.
TEST(Children, AKillWhileAddingAChildLeavesTheOldStoreOrTheWholeChild) {
  SKIP_FORKING_TEST_UNDER_EMULATION();
  GameHarness fresh;
  fresh.launch();
  const auto freshKeys = fresh.store().all();
  const size_t seedingWrites = fresh.storeWrites().size();
  const size_t seedingFlushes = fresh.count("flush");  // a step per seeding flag
  struct Case {
    const char* kind;  // "store": before the n-th write; "flush": just after the n-th commit
    size_t n;
    bool childThere;
  };
  const Case cases[] = {
      {"store", 1, false},       {"store", 131, false}, {"flush", 1, false},
      {"store", seedingWrites + 1, false}, {"flush", seedingFlushes, false}, {"store", seedingWrites + 6, false},
      {"flush", seedingFlushes + 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.n));
    test_support::TempStoreDir dir("children");
    std::map<std::string, std::string> firstChild;
    {
      auto store = engine::SqliteStore::open(dir.file());
      writeStoreFromBefore(*store);
      firstChild = keysOf(*store, 1);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      GameHarness game(engine::SqliteStore::open(dir.file()));
      game.launch();
      size_t seen = 0;
      engine::setTraceSink([&](std::string_view kind, const engine::TraceFields&) {
        if (kind == c.kind && ++seen == c.n) raise(SIGKILL);
      });
      shell::addChild(game.store(), "Ben");
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    GameHarness game(engine::SqliteStore::open(dir.file()));
    game.launch();
    EXPECT_EQ(keysOf(game.store(), 1), firstChild);
    const auto kids = shell::children(game.store());
    if (c.childThere) {
      EXPECT_EQ(namesOf(kids), (std::vector<std::string>{"Child 1", "Ben"}));
    } else {
      EXPECT_EQ(kids.size(), 1u);
      EXPECT_EQ(game.store().getString("Children_List"), "");
      ASSERT_TRUE(shell::addChild(game.store(), "Ben").child);
    }
    EXPECT_EQ(keysOf(game.store(), 2), (std::map<std::string, std::string>(freshKeys.begin(), freshKeys.end())));
  }
}

}  // namespace
