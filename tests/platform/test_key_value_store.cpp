#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/store/json_slot_store.h"
#include "platform/store/key_value_store.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "support/emulation.h"
#include "support/small_file_system.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::MemoryStore;
using engine::SqliteStore;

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
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ec))
      if (entry.is_directory(ec)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  std::vector<std::string> logLines() const {
    std::vector<std::string> lines;
    for (const auto& e : events_)
      if (e.kind == "log") lines.push_back(e.text("text"));
    return lines;
  }

  // Runs `body` as an unprivileged user, for whom permissions apply: as root in a child
  // process that gave root up (its failures are printed there), otherwise right here.
  void asUnprivilegedUser(const std::function<void()>& body) {
    if (geteuid() != 0) {
      body();
      return;
    }
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    ASSERT_EQ(lchown(dir_.c_str(), uid, gid), 0);
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
      ASSERT_EQ(lchown(entry.path().c_str(), uid, gid), 0);
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(3);
      body();
      std::fflush(stdout);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the unprivileged part failed (status " << status << "); see its messages above";
  }

  // A process writes and flushes, then dies without closing: its WAL and shared-memory file stay.
  static void leaveWalOfAKilledRun(const fs::path& path, const std::string& key, const std::string& value) {
    const pid_t child = fork();
    if (child == 0) {
      auto store = SqliteStore::open(path);
      store->setString(key, value);
      store->flush();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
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
  auto store = SqliteStore::open(dir_ / "progress.db");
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
    auto store = SqliteStore::open(dir_ / "progress.db");
    store->setString("b", "2");
    store->setString("a", "1");
    store->setString("c", "3");
    store->setString("a", "one");
    store->flush();
  }
  auto store = SqliteStore::open(dir_ / "progress.db");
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
    auto store = SqliteStore::open(dir_ / "progress.db");
    for (const auto& [k, v] : cases) store->setString(k, v);
    store->flush();
  }
  auto store = SqliteStore::open(dir_ / "progress.db");
  for (const auto& [k, v] : cases) EXPECT_EQ(store->getString(k), v) << k;
  EXPECT_EQ(store->all().size(), cases.size());
}

TEST_F(KeyValueStoreTest, TracesEveryWriteAndFlush) {
  auto store = SqliteStore::open(dir_ / "progress.db");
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
    auto store = SqliteStore::open(dir_ / "progress.db");
    store->setString("pending", "kept");
  }
  EXPECT_EQ(SqliteStore::open(dir_ / "progress.db")->getString("pending"), "kept");
}

TEST_F(KeyValueStoreTest, CreatesMissingParentDirectories) {
  const fs::path path = dir_ / "a" / "b" / "progress.db";
  auto store = SqliteStore::open(path);
  store->setString("k", "v");
  store->flush();
  EXPECT_TRUE(fs::is_regular_file(path));
}

TEST_F(KeyValueStoreTest, UsesWalJournal) {
  auto store = SqliteStore::open(dir_ / "progress.db");
  store->setString("k", "v");
  store->flush();
  EXPECT_TRUE(fs::exists(dir_ / "progress.db-wal"));
}

// A child process opens the store, writes and flushes, writes once more without a flush and
// is killed with SIGKILL before it closes anything.
TEST_F(KeyValueStoreTest, FlushedWriteSurvivesSigkill) {
  SKIP_FORKING_TEST_UNDER_EMULATION();
  const fs::path path = dir_ / "progress.db";
  {
    auto store = SqliteStore::open(path);
    store->setString("before", "old");
    store->flush();
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = SqliteStore::open(path);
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

  auto store = SqliteStore::open(path);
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

  auto store = SqliteStore::open(path);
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
  EXPECT_EQ(SqliteStore::open(path)->getString("k"), "v");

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

// A sound store whose key index no longer matches its table (one byte of a key changed in the
// index only): reads still work, writes fail as malformed.
std::string indexOutOfStepWithTable() {
  char folder[] = "/tmp/kvstore-index-XXXXXX";
  if (!mkdtemp(folder)) return {};
  const fs::path path = fs::path(folder) / "progress.db";
  SqliteStore::open(path)->setString("StarRating_CapitalLetter_0", "3");
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), {}};
  fs::remove_all(folder);
  const size_t inIndex = bytes.rfind("StarRating_CapitalLetter_0");
  if (inIndex == std::string::npos || inIndex == bytes.find("StarRating_CapitalLetter_0")) return {};
  bytes[inIndex] = 's';
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    KeyValueStoreFiles, KeyValueStoreBadFile,
    ::testing::Values(BadFile{"Garbage", std::string(3000, 'x') + "not a database"},
                      BadFile{"BadHeader", "SQLite format 2\nthis is something else"},
                      BadFile{"HeaderThenGarbage", validHeaderThenGarbage()},
                      BadFile{"IndexOutOfStepWithTable", indexOutOfStepWithTable()}),
    [](const auto& info) { return std::string(info.param.name); });

// Anything but a regular file at the path, or beside it as a companion, is left exactly where
// it is: the session runs in memory and a log line says why.
TEST_F(KeyValueStoreTest, NonRegularPathsAreNeverMovedOrOpened) {
  struct Case {
    const char* name;
    std::string node;  // made at this name below the test folder
    std::function<bool(const fs::path&)> make;
    fs::file_type type;
  };
  const std::vector<Case> cases = {
      {"directory", "progress.db",
       [](const fs::path& p) { return fs::create_directories(p / "inner"); },
       fs::file_type::directory},
      {"pipe", "progress.db", [](const fs::path& p) { return mkfifo(p.c_str(), 0644) == 0; },
       fs::file_type::fifo},
      {"character device", "progress.db",
       [](const fs::path& p) { return mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0; },
       fs::file_type::character},
      {"pipe as the WAL", "progress.db-wal",
       [](const fs::path& p) { return mkfifo(p.c_str(), 0644) == 0; }, fs::file_type::fifo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = dir_ / std::to_string(&c - cases.data());
    fs::create_directories(root);
    const fs::path node = root / c.node;
    if (!c.make(node)) {
      EXPECT_NE(geteuid(), 0u) << "could not make the " << c.name;
      continue;  // only root makes device nodes
    }
    events_.clear();
    auto store = SqliteStore::open(root / "progress.db");
    ASSERT_TRUE(store);
    store->setString("k", "v");
    store->flush();
    EXPECT_EQ(store->getString("k"), "v");
    store.reset();

    EXPECT_EQ(fs::symlink_status(node).type(), c.type);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{c.node});
    const auto lines = logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("memory"), std::string::npos) << lines.back();
  }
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

  auto store = SqliteStore::open(path);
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

  auto store = SqliteStore::open(path);
  ASSERT_TRUE(store);
  EXPECT_TRUE(fs::exists(path.string() + ".corrupt-1"));
  store->setString("k", "v");
  EXPECT_EQ(store->getString("k"), "v");
}

TEST_F(KeyValueStoreTest, NumbersTheCorruptCopiesWithoutOverwriting) {
  const fs::path path = dir_ / "progress.db";
  writeFile(path.string() + ".corrupt-1", "first");
  writeFile(path, "second garbage file that is long enough to not be a database");
  auto store = SqliteStore::open(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(readFile(path.string() + ".corrupt-1"), "first");
  EXPECT_EQ(readFile(path.string() + ".corrupt-2"),
            "second garbage file that is long enough to not be a database");
}

TEST_F(KeyValueStoreTest, EmptyFileIsAFreshStoreAndNothingIsMoved) {
  const fs::path path = dir_ / "progress.db";
  writeFile(path, "");
  auto store = SqliteStore::open(path);
  store->setString("k", "v");
  store->flush();
  EXPECT_EQ(store->getString("k"), "v");
  EXPECT_FALSE(fs::exists(path.string() + ".corrupt-1"));
}

TEST_F(KeyValueStoreTest, UnwritableLocationFallsBackToMemory) {
  // A regular file where the parent directory should be: nothing can ever be created there.
  writeFile(dir_ / "blocker", "a file, not a directory");
  const fs::path path = dir_ / "blocker" / "progress.db";
  auto store = SqliteStore::open(path);
  ASSERT_TRUE(store);
  store->setString("k", "v");
  store->flush();
  EXPECT_EQ(store->getString("k"), "v");
  EXPECT_EQ(readFile(dir_ / "blocker"), "a file, not a directory");
  bool saidMemory = false;
  for (const auto& line : logLines()) saidMemory |= line.find("memory") != std::string::npos;
  EXPECT_TRUE(saidMemory);
}

TEST_F(KeyValueStoreTest, UnreadableFileIsLeftAloneAndTheSessionRunsInMemory) {
  SKIP_FORKING_TEST_UNDER_EMULATION();
  const fs::path path = dir_ / "progress.db";
  asUnprivilegedUser([&] {
    SqliteStore::open(path)->setString("StarRating_CapitalLetter_0", "3");
    const std::string before = readFile(path);
    fs::permissions(path, fs::perms::none);

    auto store = SqliteStore::open(path);
    ASSERT_TRUE(store);
    store->setString("k", "v");
    store->flush();
    EXPECT_EQ(store->getString("k"), "v");
    store.reset();
    EXPECT_FALSE(fs::exists(path.string() + ".corrupt-1"));
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_TRUE(readFile(path) == before) << "the file changed";
    ASSERT_FALSE(logLines().empty());
    EXPECT_NE(logLines().back().find("memory"), std::string::npos) << logLines().back();
  });
}

// A store that can be read but not written shows its progress; the session's writes stay in
// memory (or go to the file where SQLite can still write it) and nothing is moved.
TEST_F(KeyValueStoreTest, ReadOnlyFileOrFolderShowsItsProgress) {
  SKIP_FORKING_TEST_UNDER_EMULATION();
  struct Case {
    const char* name;
    bool fileReadOnly, folderReadOnly, walOfAKilledRun, headerReadOnly = false;
  };
  const Case cases[] = {
      {"read-only file", true, false, false},
      {"read-only folder", false, true, false},
      {"read-only file and folder", true, true, false},
      {"read-only folder holding a killed run's WAL", false, true, true},
      // A write version this SQLite does not know makes it open the file read-only.
      {"file whose header says read-only", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / std::to_string(&c - cases);
    const fs::path path = folder / "progress.db";
    asUnprivilegedUser([&] {
      if (c.walOfAKilledRun) {
        leaveWalOfAKilledRun(path, "StarRating_SmallLetter_0", "2");
      } else {
        SqliteStore::open(path)->setString("StarRating_SmallLetter_0", "2");
      }
      if (c.headerReadOnly) {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(18);
        file.put('\x03');
      }
      const std::string before = readFile(path);
      if (c.fileReadOnly) fs::permissions(path, fs::perms::owner_read);
      if (c.folderReadOnly) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
      events_.clear();

      auto store = SqliteStore::open(path);
      ASSERT_TRUE(store);
      EXPECT_EQ(store->getString("StarRating_SmallLetter_0"), "2");
      store->setString("StarRating_SmallLetter_0", "3");
      store->flush();
      EXPECT_EQ(store->getString("StarRating_SmallLetter_0"), "3");
      store.reset();

      EXPECT_FALSE(fs::exists(path.string() + ".corrupt-1"));
      if (c.walOfAKilledRun) {
        // Its companions exist and can be written: the store goes on writing to the file.
        EXPECT_EQ(SqliteStore::open(path)->getString("StarRating_SmallLetter_0"), "3");
      } else {
        EXPECT_TRUE(readFile(path) == before) << "the file changed";
        bool saidReadOnly = false;
        for (const auto& line : logLines()) saidReadOnly |= line.find("can be read but not written") != std::string::npos;
        EXPECT_TRUE(saidReadOnly);
      }
      fs::permissions(folder, fs::perms::owner_all);
    });
  }
}

// Another process holds the store's lock: a short hold is waited out, a long one leaves the
// file alone for the session. A busy file is never taken for a damaged one.
TEST_F(KeyValueStoreTest, ALockHeldByAnotherProcessIsWaitedForNotTakenForDamage) {
  SKIP_FORKING_TEST_UNDER_EMULATION();
  struct Case {
    const char* name;
    int holdMs;
    bool opensTheFile;
  };
  const Case cases[] = {{"brief", 300, true}, {"longer than the busy timeout", 5000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / (std::to_string(&c - cases) + ".db");
    SqliteStore::open(path)->setString("StarRating_CapitalLetter_0", "3");

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      sqlite3* db = nullptr;
      sqlite3_open(path.c_str(), &db);
      const int rc = sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
      const char byte = rc == SQLITE_OK ? 'k' : 'x';
      (void)!write(ready[1], &byte, 1);
      usleep(useconds_t(c.holdMs) * 1000);
      _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(byte, 'k');

    events_.clear();
    auto store = SqliteStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getString("StarRating_CapitalLetter_0"), c.opensTheFile ? "3" : "");
    store->setString("StarRating_CapitalLetter_1", "2");
    store->flush();
    store.reset();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    EXPECT_FALSE(fs::exists(path.string() + ".corrupt-1"));
    auto reopened = SqliteStore::open(path);
    EXPECT_EQ(reopened->getString("StarRating_CapitalLetter_0"), "3");
    EXPECT_EQ(reopened->getString("StarRating_CapitalLetter_1"), c.opensTheFile ? "2" : "");
    if (!c.opensTheFile) {
      ASSERT_FALSE(logLines().empty());
      EXPECT_NE(logLines().back().find("memory"), std::string::npos) << logLines().back();
    }
  }
}

// On a full disk the store can be read but not written: its progress shows, the session's
// writes are kept in memory, and once space is freed the next launch has what was saved.
TEST_F(KeyValueStoreTest, FullDiskShowsItsProgressAndKeepsTheSessionInMemory) {
  struct Case {
    const char* name;
    bool fillsWhileOpen;
  };
  const Case cases[] = {{"full before the launch", false}, {"fills while the store is open", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::SmallFileSystem disk(dir_ / std::to_string(&c - cases), "512k");
    if (!disk.unavailable().empty()) GTEST_SKIP() << "no small file system to fill: " << disk.unavailable();
    const fs::path path = disk.path() / "progress.db";
    auto store = SqliteStore::open(path);
    store->setString("StarRating_NumberLetter_0", "3");
    store->setString("NumberLetter_Lock_1", "1");
    store->flush();
    events_.clear();
    if (!c.fillsWhileOpen) {
      store.reset();
      disk.fill();
      store = SqliteStore::open(path);
    } else {
      disk.fill();
    }
    const std::string before = readFile(path);

    ASSERT_TRUE(store);
    EXPECT_EQ(store->getString("StarRating_NumberLetter_0"), "3");
    EXPECT_EQ(store->getString("NumberLetter_Lock_1"), "1");
    // Larger than any room the file's journal still has.
    store->setString("StarRating_NumberLetter_1", "2");
    store->setString("big", std::string(64 * 1024, 'b'));
    store->flush();
    store->setString("NumberLetter_Lock_2", "1");
    store->flush();
    EXPECT_EQ(store->getString("StarRating_NumberLetter_1"), "2");
    EXPECT_EQ(store->getString("NumberLetter_Lock_2"), "1");
    EXPECT_EQ(store->getString("StarRating_NumberLetter_0"), "3");
    bool saidMemory = false;
    for (const auto& line : logLines()) saidMemory |= line.find("kept in memory") != std::string::npos;
    EXPECT_TRUE(saidMemory) << testing::PrintToString(logLines());
    store.reset();
    if (!c.fillsWhileOpen) { EXPECT_TRUE(readFile(path) == before) << "the file changed"; }

    disk.free();
    auto next = SqliteStore::open(path);
    EXPECT_EQ(next->getString("StarRating_NumberLetter_0"), "3");
    EXPECT_EQ(next->getString("NumberLetter_Lock_1"), "1");
    EXPECT_EQ(next->getString("StarRating_NumberLetter_1"), "");
    EXPECT_FALSE(fs::exists(path.string() + ".corrupt-1"));
  }
}

// A disk that fills while the game plays and is then freed: the rating earned while it was
// full is kept in memory, and the first save after the space is back writes it with the new
// one, so the next launch has both.
TEST_F(KeyValueStoreTest, AFullDiskThatIsFreedGetsTheSessionsProgressBack) {
  test_support::SmallFileSystem disk(dir_ / "disk", "512k");
  if (!disk.unavailable().empty()) GTEST_SKIP() << "no small file system to fill: " << disk.unavailable();
  const fs::path path = disk.path() / "progress.db";
  {
    auto store = SqliteStore::open(path);
    store->setBool("FirstTimeRunApp", true);
    store->setString("CapitalLetter_Lock_0", "1");
    store->flush();
    disk.fill();
    events_.clear();
    // Larger than any room the file's journal still has.
    store->setString("StarRating_CapitalLetter_0", "3");
    store->setString("big", std::string(64 * 1024, 'b'));
    store->flush();
    store->setString("CapitalLetter_Lock_1", "1");
    store->flush();
    ASSERT_EQ(logLines().size(), 1u) << testing::PrintToString(logLines());
    EXPECT_NE(logLines()[0].find("kept in memory"), std::string::npos) << logLines()[0];

    disk.free();
    events_.clear();
    store->setString("StarRating_CapitalLetter_1", "2");
    store->flush();
    ASSERT_EQ(logLines().size(), 1u) << testing::PrintToString(logLines());
    EXPECT_NE(logLines()[0].find("back on disk"), std::string::npos) << logLines()[0];
    // From here on the file is the store again: another instance's writes show.
    auto other = SqliteStore::open(path);
    other->setString("NumberLetter_Lock_1", "1");
    other->flush();
    EXPECT_EQ(store->getString("NumberLetter_Lock_1"), "1");
  }
  auto next = SqliteStore::open(path);
  EXPECT_TRUE(next->getBool("FirstTimeRunApp"));
  EXPECT_EQ(next->getString("StarRating_CapitalLetter_0"), "3");
  EXPECT_EQ(next->getString("CapitalLetter_Lock_1"), "1");
  EXPECT_EQ(next->getString("StarRating_CapitalLetter_1"), "2");
  EXPECT_EQ(next->getString("big").size(), 64u * 1024);
}

// Three instances counting on one file, each reading the count under the write lock it takes
// before the read: no count is lost between another's read and write.
TEST_F(KeyValueStoreTest, CountsReadForAnUpdateAreNeverLostBetweenInstances) {
  SKIP_FORKING_TEST_UNDER_EMULATION();
  const fs::path path = dir_ / "progress.db";
  SqliteStore::open(path).reset();
  constexpr int kInstances = 3, kRounds = 500;
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kInstances; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      auto store = SqliteStore::open(path);
      close(start[1]);
      char go;
      (void)!read(start[0], &go, 1);  // all open, then all at once
      for (int round = 0; round < kRounds; ++round) {
        store->beginUpdate();
        const std::string before = store->getString("Practice_capital_0_Attempts");
        store->setString("Practice_capital_0_Attempts", std::to_string(before.empty() ? 1 : std::stoi(before) + 1));
        store->flush();
      }
      _exit(0);
    }
    children.push_back(child);
  }
  close(start[0]);
  close(start[1]);
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_EQ(SqliteStore::open(path)->getString("Practice_capital_0_Attempts"), std::to_string(kInstances * kRounds));
}

// A bounded read gives the first bytes of the value, in bytes (not characters), in every back end.
TEST_F(KeyValueStoreTest, ABoundedReadGivesTheValuesFirstBytesInEveryBackEnd) {
  std::vector<std::unique_ptr<KeyValueStore>> stores;
  stores.push_back(SqliteStore::open(dir_ / "progress.db"));
  stores.push_back(MemoryStore::create());
  stores.push_back(std::make_unique<engine::JsonSlotStore>(std::make_unique<engine::MemorySlotStorage>(), "slot"));
  const std::string value = "\xC3\xA9t\xC3\xA9" + std::string(1 << 20, '9');
  for (auto& store : stores) {
    store->setString("Practice_capital_0_When", value);
    store->flush();
    EXPECT_EQ(store->getString("Practice_capital_0_When", 3), "\xC3\xA9t");
    EXPECT_EQ(store->getString("Practice_capital_0_When", 2 << 20), value);
    EXPECT_EQ(store->getString("absent", 3), "");
  }
}

TEST_F(KeyValueStoreTest, InMemoryStoreWorks) {
  auto store = MemoryStore::create();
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
  EXPECT_EQ(SqliteStore::defaultDesktopPath(), fs::path("/data/xdg/tracegame/progress.db"));
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", "/home/kid", 1);
  EXPECT_EQ(SqliteStore::defaultDesktopPath(),
            fs::path("/home/kid/.local/share/tracegame/progress.db"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(SqliteStore::defaultDesktopPath(),
            fs::path("/home/kid/.local/share/tracegame/progress.db"));

  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
