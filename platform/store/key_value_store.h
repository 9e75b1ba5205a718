#pragma once
// The persistent key-value store: SQLite in WAL mode, one table of text keys and values.
// Writes go into an open transaction; flush commits it. A flushed write survives the
// process being killed. Every write and flush is traced ("store" {key, value}, "flush").
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class KeyValueStore {
 public:
  // Opens (or creates) the store at `path`, waiting out a lock that another instance holds
  // for a moment. Only a file proved damaged (not an SQLite database, corrupt, not our schema)
  // is moved aside to "<path>.corrupt-<n>" (never deleted), and a fresh store started, with a
  // log line. Anything else leaves the path alone, with a log line: a store that can be read
  // but not written (read-only file or folder, full disk, failing device) is copied into
  // memory for the session, and so is one whose writes start failing later, with the writes
  // not yet committed; one that cannot be read at all (busy past the timeout, no permission,
  // not a regular file) gives an empty store in memory. Returns null only when SQLite cannot
  // even open an in-memory database.
  static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& path);
  static std::unique_ptr<KeyValueStore> openInMemory();

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  std::string getString(std::string_view key) const;  // "" when absent
  void setString(std::string_view key, std::string_view value);
  bool getBool(std::string_view key) const;  // false when absent
  void setBool(std::string_view key, bool value);
  void flush();  // commits every write since the last flush

  // Every key with its value, sorted by key (for --dump-store and tests).
  std::vector<std::pair<std::string, std::string>> all() const;
  const std::filesystem::path& path() const;

  // The default store path on the desktop: $XDG_DATA_HOME (or ~/.local/share)/tracegame/progress.db
  static std::filesystem::path defaultDesktopPath();

 private:
  struct Impl;
  explicit KeyValueStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
