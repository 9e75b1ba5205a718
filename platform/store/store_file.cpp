#include "platform/store/store_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <system_error>
#include <thread>

#include "platform/base/log.h"

namespace engine::store_file {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

struct Finding {
  Verdict verdict = Verdict::Sound;
  std::string why;
  int sqliteCode = 0;
};

fs::path withSuffix(const fs::path& p, const std::string& suffix) {
  fs::path r = p;
  r += suffix;
  return r;
}

bool isRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

bool anyExists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Only what SQLite calls damage moves a file aside; busy, locked, I/O, permission and the
// like say nothing about the bytes.
Verdict verdictOf(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return Verdict::Damaged;
    default: return Verdict::Unavailable;
  }
}

Finding sqliteFailure(sqlite3* db, std::string why = {}) {
  const int code = sqlite3_extended_errcode(db);
  return {verdictOf(code), why.empty() ? sqlite3_errmsg(db) : why, code};
}

// Looks at the path without SQLite: handing SQLite a file that is not a database can make it
// delete a "-wal" companion on close, and companions must survive the move aside. Devices,
// pipes and directories are never opened as a store.
Finding checkPathAndHeader(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (ec && status.type() != fs::file_type::not_found)
    return {Verdict::Unavailable, "cannot look at the path: " + ec.message()};
  if (status.type() == fs::file_type::directory) return {Verdict::Unavailable, "the path is a directory"};
  if (status.type() != fs::file_type::not_found && status.type() != fs::file_type::regular)
    return {Verdict::Unavailable, "not a regular file"};
  for (const char* companion : kCompanions) {
    const auto type = fs::status(withSuffix(path, companion), ec).type();
    if (type != fs::file_type::not_found && type != fs::file_type::regular)
      return {Verdict::Unavailable, std::string("its ") + companion + " companion is not a regular file"};
  }
  if (status.type() == fs::file_type::not_found) return {};

  std::ifstream in(path, std::ios::binary);
  if (!in)
    return {Verdict::Unavailable,
            "cannot read the file: " + std::error_code(errno, std::generic_category()).message()};
  char header[16] = {};
  in.read(header, sizeof header);
  if (in.bad()) return {Verdict::Unavailable, "cannot read the file"};
  if (in.gcount() == 0) return {};  // an empty file is an empty database
  static constexpr char kMagic[16] = "SQLite format 3";  // with its terminating NUL
  if (in.gcount() != sizeof header || std::memcmp(header, kMagic, sizeof header) != 0)
    return {Verdict::Damaged, "not an SQLite database"};
  return {};
}

Finding checkContents(sqlite3* db) {
  std::string why;
  if (!exec(db, "PRAGMA schema_version", &why)) return sqliteFailure(db, why);
  // The full check, not the quick one: it also finds an index out of step with its table,
  // which would make later writes fail. A store's few pages take well under a millisecond.
  Statement check(db, "PRAGMA integrity_check");
  if (!check) return sqliteFailure(db);
  if (check.step() != SQLITE_ROW) return sqliteFailure(db);
  if (check.columnText(0) != "ok")
    return {Verdict::Damaged, "integrity check failed: " + check.columnText(0)};
  check.reset();

  // A database that holds anything but our table is not ours to write into.
  Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
  if (!tables) return sqliteFailure(db);
  bool hasKv = false, hasOther = false;
  int rc;
  while ((rc = tables.step()) == SQLITE_ROW) {
    const std::string name = tables.columnText(0);
    if (name == "kv")
      hasKv = true;
    else if (name.rfind("sqlite_", 0) != 0)
      hasOther = true;
  }
  if (rc != SQLITE_DONE) return sqliteFailure(db);
  if (hasOther && !hasKv) return {Verdict::Damaged, "not a progress store (unknown tables)"};
  if (hasKv) {
    Statement columns(db, "SELECT key, value FROM kv LIMIT 0");
    if (!columns) {
      const int code = sqlite3_extended_errcode(db);
      if ((code & 0xff) != SQLITE_ERROR) return sqliteFailure(db);
      return {Verdict::Damaged, std::string("wrong schema: ") + sqlite3_errmsg(db)};
    }
  }
  return {};
}

void setPersistentWal(sqlite3* db, bool persist) {
  int flag = persist ? 1 : 0;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
}

// "file:" URI of an absolute path, every byte outside the unreserved set percent-encoded.
std::string fileUri(const fs::path& path) {
  std::error_code ec;
  const std::string text = fs::absolute(path, ec).string();
  std::string uri = "file:";
  for (unsigned char c : text) {
    if (std::isalnum(c) || std::strchr("-._~/", c)) {
      uri += char(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

Connection openConnection(const fs::path& path, Access access) {
  switch (access) {
    case Access::ReadWrite: return Connection::open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    case Access::ReadOnly: return Connection::open(path.string(), SQLITE_OPEN_READONLY);
    case Access::Immutable:
      return Connection::open(fileUri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  }
  return {};
}

}  // namespace

Inspection inspect(const fs::path& path, Access access) {
  Inspection r;
  Finding finding = checkPathAndHeader(path);
  if (finding.verdict == Verdict::Sound) {
    r.db = openConnection(path, access);
    if (!r.db) {
      finding = {Verdict::Unavailable, r.db.lastError()};
    } else {
      // Before the first read: another instance may hold a lock for a moment.
      sqlite3_busy_timeout(r.db.get(), kBusyTimeoutMs);
      // Until the file is known to be sound, keep SQLite from removing the WAL when it closes.
      setPersistentWal(r.db.get(), true);
      finding = checkContents(r.db.get());
      if (finding.verdict == Verdict::Sound) setPersistentWal(r.db.get(), false);
    }
  }
  r.verdict = finding.verdict;
  r.why = std::move(finding.why);
  r.sqliteCode = finding.sqliteCode;
  if (r.verdict != Verdict::Sound) r.db = Connection();
  return r;
}

bool isStorageFailure(int sqliteCode) {
  switch (sqliteCode & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN: return true;
    default: return false;
  }
}

fs::path moveAside(const fs::path& path) {
  if (!isRegularFile(path)) {
    log("store: %s is not a regular file; it is not moved", path.string().c_str());
    return {};
  }
  std::error_code ec;
  for (int n = 1; n < 10000; ++n) {
    const fs::path target = withSuffix(path, ".corrupt-" + std::to_string(n));
    bool taken = anyExists(target);
    for (const char* companion : kCompanions) taken = taken || anyExists(withSuffix(target, companion));
    if (taken) continue;
    fs::rename(path, target, ec);
    if (ec) {
      log("store: could not move %s aside: %s", path.string().c_str(), ec.message().c_str());
      return {};
    }
    // A stale rollback journal goes too, or SQLite would replay it into the fresh store.
    for (const char* companion : kCompanions) {
      const fs::path from = withSuffix(path, companion);
      if (!anyExists(from)) continue;
      if (!isRegularFile(from)) {
        log("store: %s is not a regular file; it is not moved", from.string().c_str());
        continue;
      }
      fs::rename(from, withSuffix(target, companion), ec);
      if (ec) log("store: could not move %s aside: %s", from.string().c_str(), ec.message().c_str());
    }
    return target;
  }
  return {};
}

FolderLock::FolderLock(const fs::path& folder) {
  fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  using namespace std::chrono;
  const auto giveUp = steady_clock::now() + seconds(10);
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || steady_clock::now() > giveUp) {
      log("store: could not lock %s (%s); checking the store without it", folder.string().c_str(),
          std::strerror(errno));
      ::close(fd_);
      fd_ = -1;
      return;
    }
    std::this_thread::sleep_for(milliseconds(5));
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

}  // namespace engine::store_file
