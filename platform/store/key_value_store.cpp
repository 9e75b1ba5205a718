#include "platform/store/key_value_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/store/sqlite_handles.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";

std::string pathText(const fs::path& p) { return p.string(); }

// Why a file could not be used as a store; empty when it can.
std::string checkUsable(sqlite3* db) {
  std::string why;
  if (!exec(db, "PRAGMA schema_version", &why)) return why;
  Statement check(db, "PRAGMA quick_check");
  if (!check) return sqlite3_errmsg(db);
  const int rc = check.step();
  if (rc != SQLITE_ROW) return sqlite3_errmsg(db);
  if (check.columnText(0) != "ok") return "integrity check failed: " + check.columnText(0);
  check.reset();

  // A database that holds anything but our table is not ours to write into.
  Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
  bool hasKv = false, hasOther = false;
  while (tables.step() == SQLITE_ROW) {
    const std::string name = tables.columnText(0);
    if (name == "kv")
      hasKv = true;
    else if (name.rfind("sqlite_", 0) != 0)
      hasOther = true;
  }
  if (hasOther && !hasKv) return "not a progress store (unknown tables)";
  if (hasKv) {
    Statement columns(db, "SELECT key, value FROM kv LIMIT 0");
    if (!columns) return std::string("wrong schema: ") + sqlite3_errmsg(db);
  }
  return {};
}

bool anyExists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

fs::path withSuffix(const fs::path& p, const std::string& suffix) {
  fs::path r = p;
  r += suffix;
  return r;
}

// Moves the store file and its companions to the first free "<path>.corrupt-<n>". A stale
// rollback journal goes too, or SQLite would replay it into the fresh store.
// Returns the new main path, or empty when the move failed.
fs::path moveAside(const fs::path& path) {
  for (int n = 1; n < 10000; ++n) {
    const fs::path target = withSuffix(path, ".corrupt-" + std::to_string(n));
    if (anyExists(target) || anyExists(withSuffix(target, "-wal")) ||
        anyExists(withSuffix(target, "-shm")) || anyExists(withSuffix(target, "-journal")))
      continue;
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
      log("store: could not move %s aside: %s", pathText(path).c_str(), ec.message().c_str());
      return {};
    }
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
      const fs::path from = withSuffix(path, companion);
      if (!anyExists(from)) continue;
      fs::rename(from, withSuffix(target, companion), ec);
      if (ec)
        log("store: could not move %s aside: %s", pathText(from).c_str(), ec.message().c_str());
    }
    return target;
  }
  return {};
}

// Copies a readable but unwritable store into memory, so the session keeps its progress.
Connection copyToMemory(sqlite3* source) {
  Connection mem = Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!mem) return mem;
  sqlite3_backup* backup = sqlite3_backup_init(mem.get(), "main", source, "main");
  if (backup) {
    sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
  }
  return mem;
}

void setPersistentWal(sqlite3* db, bool persist) {
  int flag = persist ? 1 : 0;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
}

struct Opened {
  Connection db;
  std::string problem;  // why the file is unusable; empty on success
};

// Looks at the file without SQLite: handing SQLite a file that is not a database can make it
// delete a "-wal" companion on close, and companions must survive the move aside.
std::string checkHeader(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) return {};
  if (status.type() == fs::file_type::directory) return "the path is a directory";
  if (status.type() != fs::file_type::regular) return "not a regular file";
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read the file: " + std::error_code(errno, std::generic_category()).message();
  char header[16] = {};
  in.read(header, sizeof header);
  if (in.gcount() == 0) return {};  // an empty file is an empty database
  static constexpr char kMagic[16] = "SQLite format 3";  // with its terminating NUL
  if (in.gcount() != sizeof header || std::memcmp(header, kMagic, sizeof header) != 0)
    return "not an SQLite database";
  return {};
}

Opened openFile(const fs::path& path) {
  Opened r;
  r.problem = checkHeader(path);
  if (!r.problem.empty()) return r;
  r.db = Connection::open(pathText(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!r.db) {
    r.problem = r.db.lastError();
    return r;
  }
  // Until the file is known to be sound, keep SQLite from removing the WAL when it closes.
  setPersistentWal(r.db.get(), true);
  r.problem = checkUsable(r.db.get());
  if (r.problem.empty()) setPersistentWal(r.db.get(), false);
  return r;
}

}  // namespace

struct KeyValueStore::Impl {
  Connection db;
  fs::path path;
  bool inTransaction = false;
  bool reportedWriteFailure = false;
  Statement get, set, all, begin, commit;

  bool prepare() {
    std::string why;
    if (!exec(db.get(), kSchema, &why)) {
      log("store: could not create the table: %s", why.c_str());
      return false;
    }
    get = Statement(db.get(), "SELECT value FROM kv WHERE key = ?1");
    set = Statement(db.get(), "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                              "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    all = Statement(db.get(), "SELECT key, value FROM kv ORDER BY key");
    begin = Statement(db.get(), "BEGIN IMMEDIATE");
    commit = Statement(db.get(), "COMMIT");
    return get && set && all && begin && commit;
  }

  void writeFailed(const char* what) {
    // One line per session: a failing disk would otherwise flood the log on every write.
    if (reportedWriteFailure) return;
    reportedWriteFailure = true;
    log("store: %s failed for %s: %s", what, pathText(path).c_str(), db.lastError().c_str());
  }

  void write(std::string_view key, std::string_view value) {
    trace("store", {{"key", std::string(key)}, {"value", std::string(value)}});
    if (!inTransaction) {
      if (begin.run() != SQLITE_DONE) writeFailed("BEGIN");
      inTransaction = !sqlite3_get_autocommit(db.get());
    }
    set.bindText(1, key);
    set.bindText(2, value);
    if (set.run() != SQLITE_DONE) writeFailed("write");
  }

  static std::unique_ptr<Impl> create(Connection db, fs::path path) {
    auto impl = std::make_unique<Impl>();
    impl->db = std::move(db);
    impl->path = std::move(path);
    if (!impl->db || !impl->prepare()) return nullptr;
    return impl;
  }

  void commitPending() {
    if (!inTransaction) return;
    if (commit.run() != SQLITE_DONE) writeFailed("COMMIT");
    inTransaction = !sqlite3_get_autocommit(db.get());
  }
};

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

KeyValueStore::~KeyValueStore() {
  if (impl_) impl_->commitPending();
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& path) {
  std::error_code ec;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec)
      log("store: could not create %s: %s", pathText(path.parent_path()).c_str(),
          ec.message().c_str());
  }

  Opened opened = openFile(path);
  if (!opened.problem.empty() && anyExists(path)) {
    opened.db = Connection();  // close before the file moves
    const fs::path aside = moveAside(path);
    if (!aside.empty()) {
      log("store: %s was unusable (%s); moved it to %s and started a fresh store",
          pathText(path).c_str(), opened.problem.c_str(), pathText(aside).c_str());
      opened = openFile(path);
    }
  }

  std::string problem = opened.problem;
  if (problem.empty() && sqlite3_db_readonly(opened.db.get(), "main") == 1) {
    // Readable but not writable: keep what it holds for this session, leave the file alone.
    if (auto impl = Impl::create(copyToMemory(opened.db.get()), path)) {
      log("store: %s is read-only; progress is kept in memory for this session",
          pathText(path).c_str());
      return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
    }
    problem = "read-only and could not be copied";
  } else if (problem.empty() && exec(opened.db.get(), "PRAGMA journal_mode = WAL", &problem) &&
             exec(opened.db.get(), "PRAGMA synchronous = NORMAL", &problem)) {
    sqlite3_busy_timeout(opened.db.get(), 2000);
    if (auto impl = Impl::create(std::move(opened.db), path))
      return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
    problem = "could not set up the table";
  }

  log("store: cannot use %s (%s); progress is kept in memory for this session",
      pathText(path).c_str(), problem.c_str());
  auto memory = openInMemory();
  if (memory) memory->impl_->path = path;
  return memory;
}

std::unique_ptr<KeyValueStore> KeyValueStore::openInMemory() {
  Connection db = Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!db) return nullptr;
  auto impl = Impl::create(std::move(db), {});
  if (!impl) return nullptr;
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::string KeyValueStore::getString(std::string_view key) const {
  Statement& get = impl_->get;
  get.bindText(1, key);
  std::string value;
  if (get.step() == SQLITE_ROW) value = get.columnText(0);
  get.reset();
  return value;
}

void KeyValueStore::setString(std::string_view key, std::string_view value) {
  impl_->write(key, value);
}

bool KeyValueStore::getBool(std::string_view key) const { return getString(key) == "true"; }

void KeyValueStore::setBool(std::string_view key, bool value) {
  impl_->write(key, value ? "true" : "false");
}

void KeyValueStore::flush() {
  impl_->commitPending();
  trace("flush");
}

std::vector<std::pair<std::string, std::string>> KeyValueStore::all() const {
  std::vector<std::pair<std::string, std::string>> rows;
  Statement& all = impl_->all;
  while (all.step() == SQLITE_ROW) rows.emplace_back(all.columnText(0), all.columnText(1));
  all.reset();
  return rows;
}

const fs::path& KeyValueStore::path() const { return impl_->path; }

fs::path KeyValueStore::defaultDesktopPath() {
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
