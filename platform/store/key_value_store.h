#pragma once
// The persistent key-value store, as the game sees it: text keys and values, writes kept until
// flush. A seam like the renderer and audio: each host's entry code installs a back end on
// the Director (SqliteStore on the desktop and Android, JsonSlotStore in the browser,
// MemoryStore in tests and when none is installed). Every write and flush is traced
// ("store" {key, value}, "flush") here, whichever back end keeps it.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Keeps the keys of one of several players apart in one store: a key read or written through
// getString/setString is stored as prefix + key, except a key `shared` says every player uses.
// The default scope (no prefix) leaves every key as it is.
struct KeyScope {
  std::string prefix;
  std::function<bool(std::string_view key)> shared;
};

class KeyValueStore {
 public:
  KeyValueStore() = default;
  virtual ~KeyValueStore() = default;
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  std::string getString(std::string_view key) const {  // "" when absent
    return scope_.prefix.empty() ? read(key) : read(stored(key));
  }
  // At most the first `maxBytes` bytes of the value (which may be cut inside a character):
  // for values that are never long, so that a damaged one costs no more than a sound one.
  std::string getString(std::string_view key, size_t maxBytes) const {
    return scope_.prefix.empty() ? readPrefix(key, maxBytes) : readPrefix(stored(key), maxBytes);
  }
  void setString(std::string_view key, std::string_view value);
  bool getBool(std::string_view key) const { return getString(key) == "true"; }  // false when absent
  void setBool(std::string_view key, bool value) { setString(key, value ? "true" : "false"); }
  void flush();  // makes every write since the last flush last
  // Before reads that decide the next writes (a counter's next value): from here to the next
  // flush, reads see what is stored now, and no other instance writes in between.
  void beginUpdate() { holdForUpdate(); }
  // False after a flush the storage refused (a full disk, a full quota): its writes are held in
  // memory and tried again at each later flush. True where nothing is refused.
  virtual bool lastFlushKept() const { return true; }

  // Every later getString and setString goes through `scope`; all() is not scoped.
  void setScope(KeyScope scope) { scope_ = std::move(scope); }
  const KeyScope& scope() const { return scope_; }

  // Every key with its value, sorted by key (for --dump-store and tests).
  virtual std::vector<std::pair<std::string, std::string>> all() const = 0;
  // Where the data lives: a file, a browser storage slot; empty for a store in memory.
  virtual const std::filesystem::path& path() const = 0;

 protected:
  virtual std::string read(std::string_view key) const = 0;
  virtual std::string readPrefix(std::string_view key, size_t maxBytes) const { return read(key).substr(0, maxBytes); }
  virtual void write(std::string_view key, std::string_view value) = 0;
  virtual void commit() = 0;
  virtual void holdForUpdate() {}

 private:
  std::string stored(std::string_view key) const;
  KeyScope scope_;
};

}  // namespace engine
