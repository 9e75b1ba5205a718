#include "platform/store/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <system_error>

#include "platform/base/log.h"
#include "platform/store/sqlite_handles.h"
#include "platform/store/store_file.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

std::string pathText(const fs::path& p) { return p.string(); }

// Copies the rows of a readable but unwritable store into memory, so the session keeps its
// progress. Rows, not pages: a page copy would bring along what made the file read-only.
Connection copyToMemory(sqlite3* source) {
  Connection mem = Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  std::string why;
  if (!mem || !exec(mem.get(), kSchema, &why)) return Connection();
  Statement hasTable(source, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kv'");
  if (!hasTable) return Connection();
  const int found = hasTable.step();
  if (found == SQLITE_DONE) return mem;  // an empty database
  if (found != SQLITE_ROW) return Connection();
  Statement rows(source, "SELECT key, value FROM kv");
  Statement insert(mem.get(), "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)");
  if (!rows || !insert) return Connection();
  int rc;
  while ((rc = rows.step()) == SQLITE_ROW) {
    insert.bindText(1, rows.columnText(0));
    insert.bindText(2, rows.columnText(1));
    if (insert.run() != SQLITE_DONE) return Connection();
  }
  if (rc != SQLITE_DONE) return Connection();  // half a copy would read as lost progress
  return mem;
}

bool setUpForWriting(sqlite3* db, std::string* why) {
  return exec(db, "PRAGMA journal_mode = WAL", why) && exec(db, "PRAGMA synchronous = NORMAL", why);
}

// A store that can be read but not written: try the weaker ways of opening it. Where no
// companion can be made (a read-only folder, a full disk, a failing device) reading as
// immutable needs none; in a read-only folder no other writer can exist either. On a full disk
// what a killed run left in its WAL is not seen until space is freed; it stays on disk.
store_file::Inspection openForReading(const fs::path& path, int writeSideCode) {
  store_file::Inspection file = store_file::inspect(path, store_file::Access::ReadOnly);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const bool noCompanions = ::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0 ||
                            store_file::isStorageFailure(writeSideCode) ||
                            store_file::isStorageFailure(file.sqliteCode);
  if (file.verdict == store_file::Verdict::Unavailable && noCompanions)
    file = store_file::inspect(path, store_file::Access::Immutable);
  return file;
}

}  // namespace

struct SqliteStore::Impl {
  Connection db;
  fs::path path;
  bool onFile = false;  // false: in memory, whatever the path says
  // In memory in place of a file that could be read: each flush tries the file again.
  bool retriesFile = false;
  bool inTransaction = false;
  bool reportedWriteFailure = false;
  // The writes since the last commit to the file, carried into memory if the file fails them.
  std::vector<std::pair<std::string, std::string>> unflushed;
  // While in memory in place of the file: what the file is missing, the latest value per key.
  std::map<std::string, std::string, std::less<>> missing;
  Statement get, getPrefix, set, all, begin, commit;

  bool prepare() {
    std::string why;
    if (!exec(db.get(), kSchema, &why)) {
      log("store: could not create the table: %s", why.c_str());
      return false;
    }
    get = Statement(db.get(), "SELECT value FROM kv WHERE key = ?1");
    // Bytes, not characters: as a blob.
    getPrefix = Statement(db.get(), "SELECT substr(CAST(value AS BLOB), 1, ?2) FROM kv WHERE key = ?1");
    set = Statement(db.get(), "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    all = Statement(db.get(), "SELECT key, value FROM kv ORDER BY key");
    begin = Statement(db.get(), "BEGIN IMMEDIATE");
    commit = Statement(db.get(), "COMMIT");
    return get && getPrefix && set && all && begin && commit;
  }

  bool beginTransaction() {
    if (!inTransaction) {
      if (begin.run() != SQLITE_DONE) return false;
      inTransaction = !sqlite3_get_autocommit(db.get());
    }
    return true;
  }

  bool put(std::string_view key, std::string_view value) {
    if (!beginTransaction()) return false;
    set.bindText(1, key);
    set.bindText(2, value);
    return set.run() == SQLITE_DONE;
  }

  void write(std::string_view key, std::string_view value) {
    if (onFile) unflushed.emplace_back(key, value);
    if (retriesFile) missing.insert_or_assign(std::string(key), std::string(value));
    if (!put(key, value)) writeFailed("write");
  }

  // The write lock, taken before the reads: another instance's write cannot come between
  // what this one read and what it writes back.
  void holdForUpdate() {
    if (onFile && !beginTransaction()) writeFailed("BEGIN");
  }

  void commitPending() {
    if (inTransaction && commit.run() != SQLITE_DONE) {
      writeFailed("COMMIT");
    } else {
      inTransaction = !sqlite3_get_autocommit(db.get());
    }
    if (!inTransaction) unflushed.clear();
    if (retriesFile && !inTransaction && !missing.empty()) backToFile();
  }

  // Writes what the file is missing in one transaction; when that lands, the file is the
  // store again. Only an existing file that still checks out is written: a file that was
  // removed would come back holding nothing but this session's writes.
  void backToFile() {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return;
    store_file::Inspection file = store_file::inspect(path, store_file::Access::ReadWrite);
    if (file.verdict != store_file::Verdict::Sound || sqlite3_db_readonly(file.db.get(), "main") == 1) return;
    sqlite3* target = file.db.get();
    if (!setUpForWriting(target, nullptr) || !exec(target, kSchema, nullptr) ||
        !exec(target, "BEGIN IMMEDIATE", nullptr))
      return;
    Statement insert(target, "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    bool written = bool(insert);
    for (auto it = missing.begin(); written && it != missing.end(); ++it) {
      insert.bindText(1, it->first);
      insert.bindText(2, it->second);
      written = insert.run() == SQLITE_DONE;
    }
    insert = Statement();
    if (!written || !exec(target, "COMMIT", nullptr)) {
      if (!sqlite3_get_autocommit(target)) exec(target, "ROLLBACK", nullptr);
      return;
    }
    const size_t count = missing.size();
    finalizeStatements();
    db = std::move(file.db);
    onFile = true;
    retriesFile = false;
    missing.clear();
    reportedWriteFailure = false;
    if (!prepare()) return;
    log("store: %s can be written again; the session's %zu unsaved keys were written and progress "
        "is back on disk",
        pathText(path).c_str(), count);
  }

  // The file can still be read but no longer written (a full disk, a failing device, made
  // read-only): go on in memory from what it holds, with this session's writes, as a
  // read-only store does. Another instance's lock held past the timeout is only a moment's
  // trouble; the file stays the store.
  void writeFailed(const char* what) {
    const std::string error = db.lastError();
    const int code = sqlite3_extended_errcode(db.get()) & 0xff;
    if (onFile && code != SQLITE_BUSY && code != SQLITE_LOCKED) {
      if (!sqlite3_get_autocommit(db.get())) exec(db.get(), "ROLLBACK", nullptr);
      inTransaction = false;
      Connection memory = copyToMemory(db.get());
      if (memory) {
        log("store: %s failed for %s (%s); progress is kept in memory and the file is tried again at "
            "each save",
            what, pathText(path).c_str(), error.c_str());
        reportedWriteFailure = true;
        switchTo(std::move(memory));
        return;
      }
    }
    // One line per session: a failing disk would otherwise flood the log on every write.
    if (reportedWriteFailure) return;
    reportedWriteFailure = true;
    log("store: %s failed for %s: %s", what, pathText(path).c_str(), error.c_str());
  }

  // Finalized before their connection closes.
  void finalizeStatements() {
    for (Statement* statement : {&get, &getPrefix, &set, &all, &begin, &commit}) *statement = Statement();
  }

  void switchTo(Connection memory) {
    finalizeStatements();
    db = std::move(memory);
    onFile = false;
    retriesFile = true;
    for (const auto& [key, value] : unflushed) missing.insert_or_assign(key, value);
    if (!prepare()) return;
    for (const auto& [key, value] : std::exchange(unflushed, {})) put(key, value);
    if (inTransaction) commit.run();
    inTransaction = !sqlite3_get_autocommit(db.get());
  }

  static std::unique_ptr<Impl> create(Connection db, fs::path path) {
    auto impl = std::make_unique<Impl>();
    impl->db = std::move(db);
    impl->path = std::move(path);
    if (!impl->db || !impl->prepare()) return nullptr;
    return impl;
  }
};

SqliteStore::SqliteStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SqliteStore::~SqliteStore() {
  if (impl_) impl_->commitPending();
}

std::unique_ptr<SqliteStore> SqliteStore::open(const fs::path& path) {
  using store_file::Verdict;
  std::error_code ec;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec)
      log("store: could not create %s: %s", pathText(path.parent_path()).c_str(),
          ec.message().c_str());
  }

  // Instances started together check, and move aside, one at a time: otherwise one finds the
  // damaged file gone under its move (or moves the other's fresh store) and runs in memory.
  const store_file::FolderLock folderLock(path.parent_path());

  store_file::Inspection file = store_file::inspect(path, store_file::Access::ReadWrite);
  if (file.verdict == Verdict::Damaged) {
    const fs::path aside = store_file::moveAside(path);
    if (!aside.empty()) {
      log("store: %s was unusable (%s); moved it to %s and started a fresh store",
          pathText(path).c_str(), file.why.c_str(), pathText(aside).c_str());
      file = store_file::inspect(path, store_file::Access::ReadWrite);
    }
  }

  std::string problem = file.why;
  if (file.verdict == Verdict::Sound && sqlite3_db_readonly(file.db.get(), "main") != 1 &&
      setUpForWriting(file.db.get(), &problem)) {
    if (auto impl = Impl::create(std::move(file.db), path)) {
      impl->onFile = true;
      return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(impl)));
    }
    problem = "could not set up the table";
  } else if (file.verdict != Verdict::Damaged) {
    // Readable but not writable: keep what it holds for this session, leave the file alone.
    if (file.verdict != Verdict::Sound) file = openForReading(path, file.sqliteCode);
    if (file.verdict == Verdict::Sound) {
      if (auto impl = Impl::create(copyToMemory(file.db.get()), path)) {
        impl->retriesFile = true;
        log("store: %s can be read but not written%s%s%s; progress is kept in memory and the file is "
            "tried again at each save",
            pathText(path).c_str(), problem.empty() ? "" : " (", problem.c_str(),
            problem.empty() ? "" : ")");
        return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(impl)));
      }
      problem = "readable but could not be copied";
    }
  }

  log("store: cannot use %s (%s); progress is kept in memory for this session",
      pathText(path).c_str(), problem.c_str());
  auto memory = openInMemory();
  if (memory) memory->impl_->path = path;
  return memory;
}

std::unique_ptr<SqliteStore> SqliteStore::openInMemory() {
  Connection db = Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!db) return nullptr;
  auto impl = Impl::create(std::move(db), {});
  if (!impl) return nullptr;
  return std::unique_ptr<SqliteStore>(new SqliteStore(std::move(impl)));
}

std::string SqliteStore::read(std::string_view key) const {
  Statement& get = impl_->get;
  get.bindText(1, key);
  std::string value;
  if (get.step() == SQLITE_ROW) value = get.columnText(0);
  get.reset();
  return value;
}

std::string SqliteStore::readPrefix(std::string_view key, size_t maxBytes) const {
  Statement& get = impl_->getPrefix;
  get.bindText(1, key);
  get.bindInt(2, int(std::min<size_t>(maxBytes, INT32_MAX)));
  std::string value;
  if (get.step() == SQLITE_ROW) value = get.columnText(0);
  get.reset();
  return value;
}

void SqliteStore::write(std::string_view key, std::string_view value) { impl_->write(key, value); }

void SqliteStore::commit() { impl_->commitPending(); }

void SqliteStore::holdForUpdate() { impl_->holdForUpdate(); }

std::vector<std::pair<std::string, std::string>> SqliteStore::all() const {
  std::vector<std::pair<std::string, std::string>> rows;
  Statement& all = impl_->all;
  while (all.step() == SQLITE_ROW) rows.emplace_back(all.columnText(0), all.columnText(1));
  all.reset();
  return rows;
}

const fs::path& SqliteStore::path() const { return impl_->path; }

// In memory in place of the file: the last flush (or the one before) did not reach it.
bool SqliteStore::lastFlushKept() const { return !impl_->retriesFile; }

fs::path SqliteStore::defaultDesktopPath() {
  fs::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // XDG base directories: a relative value is invalid and must be ignored.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home && *home ? home : ".") / ".local" / "share";
  }
  return base / "tracegame" / "progress.db";
}

}  // namespace engine
