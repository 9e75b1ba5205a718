#pragma once
// The store of the desktop and Android hosts: SQLite in WAL mode, one table of text keys and
// values. Writes go into an open transaction; flush commits it. A flushed write survives the
// process being killed.
#include <filesystem>
#include <memory>

#include "platform/store/key_value_store.h"

namespace engine {

class SqliteStore : public KeyValueStore {
 public:
  // Opens (or creates) the store at `path`, waiting out a lock that another instance holds
  // for a moment. Only a file proved damaged (not an SQLite database, corrupt, not our schema)
  // is moved aside to "<path>.corrupt-<n>" (never deleted), and a fresh store started, with a
  // log line. Anything else leaves the path alone, with a log line: a store that can be read
  // but not written (read-only file or folder, full disk, failing device) is copied into
  // memory for the session, and so is one whose writes start failing later, with the writes
  // not yet committed; one that cannot be read at all (busy past the timeout, no permission,
  // not a regular file) gives an empty store in memory. A store in memory in place of a file
  // it could read tries the file again at each flush and, once a write lands, writes all that
  // the file is missing and goes on there. Returns null only when SQLite cannot even open an
  // in-memory database.
  static std::unique_ptr<SqliteStore> open(const std::filesystem::path& path);
  // An SQLite database in memory, with no file behind it.
  static std::unique_ptr<SqliteStore> openInMemory();

  ~SqliteStore() override;

  std::vector<std::pair<std::string, std::string>> all() const override;
  const std::filesystem::path& path() const override;
  bool lastFlushKept() const override;

  // The default store path on the desktop: $XDG_DATA_HOME (or ~/.local/share)/tracegame/progress.db
  static std::filesystem::path defaultDesktopPath();

 protected:
  std::string read(std::string_view key) const override;
  std::string readPrefix(std::string_view key, size_t maxBytes) const override;
  void write(std::string_view key, std::string_view value) override;
  void commit() override;
  void holdForUpdate() override;

 private:
  struct Impl;
  explicit SqliteStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
