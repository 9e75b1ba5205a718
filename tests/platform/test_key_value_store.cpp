#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/store/key_value_store.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;

namespace {

struct TraceEvent {
  std::string kind;
  engine::TraceFields fields;
  std::string text(const std::string& field) const {
    for (const auto& [name, value] : fields)
      if (name == field) return std::get<std::string>(value);
    return {};
  }
};

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kvstore-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    engine::setLogToStderr(false);
    engine::setTraceSink([this](std::string_view kind, const engine::TraceFields& fields) {
      events_.push_back({std::string(kind), fields});
    });
  }
  void TearDown() override {
    engine::setTraceSink({});
    engine::setLogToStderr(true);
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  std::vector<std::string> logLines() const {
    std::vector<std::string> lines;
    for (const auto& e : events_)
      if (e.kind == "log") lines.push_back(e.text("text"));
    return lines;
  }

  static std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }

  fs::path dir_;
  std::vector<TraceEvent> events_;
};

TEST_F(KeyValueStoreTest, StringsAndBoolsRoundTripAndAbsentKeysDefault) {
  auto store = KeyValueStore::open(dir_ / "progress.db");
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getString("missing"), "");
  EXPECT_FALSE(store->getBool("missing"));

  store->setString("CapitalLetter_Lock_0", "1");
  store->setBool("FirstTimeRunApp", true);
  store->setBool("SecondTimeRunApp", false);
  // Reads see writes that are not flushed yet.
  EXPECT_EQ(store->getString("CapitalLetter_Lock_0"), "1");
  EXPECT_TRUE(store->getBool("FirstTimeRunApp"));
  store->flush();

  store->setString("CapitalLetter_Lock_0", "0");
  store->setBool("FirstTimeRunApp", false);
  store->flush();
  EXPECT_EQ(store->getString("CapitalLetter_Lock_0"), "0");
  EXPECT_FALSE(store->getBool("FirstTimeRunApp"));
  EXPECT_EQ(store->getString("SecondTimeRunApp"), "false");
  // A string that is not a stored bool does not read as true.
  store->setString("flag", "1");
  EXPECT_FALSE(store->getBool("flag"));
  EXPECT_EQ(store->path(), dir_ / "progress.db");
}

TEST_F(KeyValueStoreTest, AllIsSortedByKeyAndSurvivesReopen) {
  {
    auto store = KeyValueStore::open(dir_ / "progress.db");
    store->setString("b", "2");
    store->setString("a", "1");
    store->setString("c", "3");
    store->setString("a", "one");
    store->flush();
  }
  auto store = KeyValueStore::open(dir_ / "progress.db");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"a", "one"}, {"b", "2"}, {"c", "3"}};
  EXPECT_EQ(store->all(), expected);
}

TEST_F(KeyValueStoreTest, AwkwardKeysAndValuesRoundTripVerbatim) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"it's", "O'Brien"},
      {"\"quoted\"", "\"\""},
      {"x'); DROP TABLE kv; --", "1; DELETE FROM kv"},
      {"%d %s ?1 :name", "?"},
      {"Ünïcødé ✏️ 字", "ß🙂"},
      {"", "empty key"},
      {"empty value", ""},
      {std::string("nul\0inside", 10), std::string("a\0b", 3)},
  };
  {
    auto store = KeyValueStore::open(dir_ / "progress.db");
    for (const auto& [k, v] : cases) store->setString(k, v);
    store->flush();
  }
  auto store = KeyValueStore::open(dir_ / "progress.db");
  for (const auto& [k, v] : cases) EXPECT_EQ(store->getString(k), v) << k;
  EXPECT_EQ(store->all().size(), cases.size());
}

TEST_F(KeyValueStoreTest, TracesEveryWriteAndFlush) {
  auto store = KeyValueStore::open(dir_ / "progress.db");
  events_.clear();
  store->setString("StarRating_NumberLetter_10", "3");
  store->flush();
  store->setBool("FirstTimeRunApp", true);
  store->flush();
  store->flush();

  std::vector<std::string> seen;
  for (const auto& e : events_)
    seen.push_back(e.kind == "store" ? e.text("key") + "=" + e.text("value") : e.kind);
  const std::vector<std::string> expected = {"StarRating_NumberLetter_10=3", "flush",
                                             "FirstTimeRunApp=true", "flush", "flush"};
  EXPECT_EQ(seen, expected);
}

TEST_F(KeyValueStoreTest, DestructorCommitsPendingWrites) {
  {
    auto store = KeyValueStore::open(dir_ / "progress.db");
    store->setString("pending", "kept");
  }
  EXPECT_EQ(KeyValueStore::open(dir_ / "progress.db")->getString("pending"), "kept");
}

TEST_F(KeyValueStoreTest, CreatesMissingParentDirectories) {
  const fs::path path = dir_ / "a" / "b" / "progress.db";
  auto store = KeyValueStore::open(path);
  store->setString("k", "v");
  store->flush();
  EXPECT_TRUE(fs::is_regular_file(path));
}

TEST_F(KeyValueStoreTest, UsesWalJournal) {
  auto store = KeyValueStore::open(dir_ / "progress.db");
  store->setString("k", "v");
  store->flush();
  EXPECT_TRUE(fs::exists(dir_ / "progress.db-wal"));
}

// A child process opens the store, writes and flushes, writes once more without a flush and
// is killed with SIGKILL before it closes anything.
TEST_F(KeyValueStoreTest, FlushedWriteSurvivesSigkill) {
  if (std::getenv("TRACEGAME_UNDER_EMULATION"))
    GTEST_SKIP() << "a forked child does not run under qemu-user here; the native run covers it";
  const fs::path path = dir_ / "progress.db";
  {
    auto store = KeyValueStore::open(path);
    store->setString("before", "old");
    store->flush();
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = KeyValueStore::open(path);
    for (int i = 0; i < 20; ++i) {
      store->setString("StarRating_CapitalLetter_" + std::to_string(i), std::to_string(i % 4));
      store->flush();
    }
    store->setString("unflushed", "maybe");
    const char byte = 'k';
    (void)!write(ready[1], &byte, 1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  auto store = KeyValueStore::open(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getString("before"), "old");
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(store->getString("StarRating_CapitalLetter_" + std::to_string(i)),
              std::to_string(i % 4));
  EXPECT_EQ(store->getString("unflushed"), "");  // lost with the transaction, store readable
  EXPECT_FALSE(fs::exists(path.string() + ".corrupt-1"));
  store->setString("after", "ok");
  store->flush();
  EXPECT_EQ(store->getString("after"), "ok");
}

struct BadFile {
  const char* name;
  std::string bytes;
};
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

class KeyValueStoreBadFile : public KeyValueStoreTest,
                             public ::testing::WithParamInterface<BadFile> {};

// Unusable files are moved aside with their bytes intact and a fresh store takes their place.
TEST_P(KeyValueStoreBadFile, IsMovedAsideAndAFreshStoreStarts) {
  const fs::path path = dir_ / "progress.db";
  writeFile(path, GetParam().bytes);
  writeFile(path.string() + "-wal", "stale wal");
  writeFile(path.string() + "-journal", "stale journal");

  auto store = KeyValueStore::open(path);
  ASSERT_TRUE(store);
  const fs::path aside = path.string() + ".corrupt-1";
  EXPECT_EQ(readFile(aside), GetParam().bytes);
  EXPECT_EQ(readFile(aside.string() + "-wal"), "stale wal");
  // A file with SQLite's header is opened by SQLite, whose hot-journal recovery handles (and
  // drops) an invalid journal; any other file is never handed to SQLite.
  if (GetParam().bytes.rfind(std::string("SQLite format 3\0", 16), 0) != 0) {
    EXPECT_EQ(readFile(aside.string() + "-journal"), "stale journal");
  }
  EXPECT_FALSE(fs::exists(path.string() + "-journal"));
  EXPECT_EQ(store->all().size(), 0u);
  store->setString("k", "v");
  store->flush();
  EXPECT_EQ(KeyValueStore::open(path)->getString("k"), "v");

  const auto lines = logLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find(path.string()), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(aside.string()), std::string::npos) << lines[0];
}

std::string validHeaderThenGarbage() {
  std::string bytes("SQLite format 3\0", 16);
  bytes += std::string("\x10\x00\x01\x01\x00\x40\x20\x20", 8);
  bytes.resize(4096, '\xAB');
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    KeyValueStoreFiles, KeyValueStoreBadFile,
    ::testing::Values(BadFile{"Garbage", std::string(3000, 'x') + "not a database"},
                      BadFile{"BadHeader", "SQLite format 2\nthis is something else"},
                      BadFile{"HeaderThenGarbage", validHeaderThenGarbage()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, DirectoryAtThePathIsMovedAside) {
  const fs::path path = dir_ / "progress.db";
  fs::create_directories(path / "inner");
  writeFile(path / "inner" / "keep.txt", "child's drawing");

  auto store = KeyValueStore::open(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(readFile(path.string() + ".corrupt-1/inner/keep.txt"), "child's drawing");
  store->setString("k", "v");
  store->flush();
  EXPECT_TRUE(fs::is_regular_file(path));
  ASSERT_FALSE(logLines().empty());
  EXPECT_NE(logLines()[0].find("directory"), std::string::npos);
}

TEST_F(KeyValueStoreTest, ForeignDatabaseIsMovedAsideNotWrittenInto) {
  const fs::path path = dir_ / "progress.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE photos (id INTEGER); INSERT INTO photos VALUES (7)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string before = readFile(path);

  auto store = KeyValueStore::open(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(readFile(path.string() + ".corrupt-1"), before);
  store->setString("k", "v");
  store->flush();
  EXPECT_EQ(store->all().size(), 1u);
}

TEST_F(KeyValueStoreTest, OurTableWithWrongColumnsIsMovedAside) {
  const fs::path path = dir_ / "progress.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv (name TEXT, data BLOB)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  auto store = KeyValueStore::open(path);
  ASSERT_TRUE(store);
  EXPECT_TRUE(fs::exists(path.string() + ".corrupt-1"));
  store->setString("k", "v");
  EXPECT_EQ(store->getString("k"), "v");
}

TEST_F(KeyValueStoreTest, NumbersTheCorruptCopiesWithoutOverwriting) {
  const fs::path path = dir_ / "progress.db";
  writeFile(path.string() + ".corrupt-1", "first");
  writeFile(path, "second garbage file that is long enough to not be a database");
  auto store = KeyValueStore::open(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(readFile(path.string() + ".corrupt-1"), "first");
  EXPECT_EQ(readFile(path.string() + ".corrupt-2"),
            "second garbage file that is long enough to not be a database");
}

TEST_F(KeyValueStoreTest, EmptyFileIsAFreshStoreAndNothingIsMoved) {
  const fs::path path = dir_ / "progress.db";
  writeFile(path, "");
  auto store = KeyValueStore::open(path);
  store->setString("k", "v");
  store->flush();
  EXPECT_EQ(store->getString("k"), "v");
  EXPECT_FALSE(fs::exists(path.string() + ".corrupt-1"));
}

TEST_F(KeyValueStoreTest, UnwritableLocationFallsBackToMemory) {
  // A regular file where the parent directory should be: nothing can ever be created there.
  writeFile(dir_ / "blocker", "a file, not a directory");
  const fs::path path = dir_ / "blocker" / "progress.db";
  auto store = KeyValueStore::open(path);
  ASSERT_TRUE(store);
  store->setString("k", "v");
  store->flush();
  EXPECT_EQ(store->getString("k"), "v");
  EXPECT_EQ(readFile(dir_ / "blocker"), "a file, not a directory");
  bool saidMemory = false;
  for (const auto& line : logLines()) saidMemory |= line.find("memory") != std::string::npos;
  EXPECT_TRUE(saidMemory);
}

TEST_F(KeyValueStoreTest, UnreadableFileWhenPermissionsApply) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file; permissions cannot make it unreadable";
  const fs::path path = dir_ / "progress.db";
  {
    auto store = KeyValueStore::open(path);
    store->setString("k", "v");
  }
  fs::permissions(path, fs::perms::none);
  auto store = KeyValueStore::open(path);
  ASSERT_TRUE(store);
  store->setString("k2", "v2");
  EXPECT_EQ(store->getString("k2"), "v2");
  EXPECT_TRUE(fs::exists(path.string() + ".corrupt-1"));
}

TEST_F(KeyValueStoreTest, ReadOnlyFileKeepsItsProgressInMemory) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes every file; permissions cannot make it read-only";
  const fs::path path = dir_ / "progress.db";
  {
    auto store = KeyValueStore::open(path);
    store->setString("StarRating_SmallLetter_0", "2");
  }
  const std::string before = readFile(path);
  fs::permissions(path, fs::perms::owner_read);
  auto store = KeyValueStore::open(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getString("StarRating_SmallLetter_0"), "2");
  store->setString("StarRating_SmallLetter_0", "3");
  store->flush();
  EXPECT_EQ(store->getString("StarRating_SmallLetter_0"), "3");
  store.reset();
  EXPECT_EQ(readFile(path), before);
  EXPECT_FALSE(fs::exists(path.string() + ".corrupt-1"));
}

TEST_F(KeyValueStoreTest, InMemoryStoreWorks) {
  auto store = KeyValueStore::openInMemory();
  ASSERT_TRUE(store);
  store->setBool("FirstTimeRunApp", true);
  store->flush();
  EXPECT_TRUE(store->getBool("FirstTimeRunApp"));
  EXPECT_TRUE(store->path().empty());
}

TEST(KeyValueStoreDefaultPath, FollowsXdgDataHomeThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(KeyValueStore::defaultDesktopPath(), fs::path("/data/xdg/tracegame/progress.db"));
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", "/home/kid", 1);
  EXPECT_EQ(KeyValueStore::defaultDesktopPath(),
            fs::path("/home/kid/.local/share/tracegame/progress.db"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(KeyValueStore::defaultDesktopPath(),
            fs::path("/home/kid/.local/share/tracegame/progress.db"));

  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
