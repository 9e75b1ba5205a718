#pragma once
// The browser's store: keys and values kept as one JSON object of strings in one storage slot
// (the page's localStorage). Writes stay in memory until flush, which writes the whole object
// with a single slot write: a flush lands completely or not at all, as a commit does. A slot that holds anything but such an object
// is moved aside to "<slot>.corrupt-<n>" (never deleted) and a fresh store is started, with
// a log line.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store/key_value_store.h"
#include "platform/store/slot_storage.h"

namespace engine {

class JsonSlotStore : public KeyValueStore {
 public:
  JsonSlotStore(std::unique_ptr<SlotStorage> storage, std::string slot);
  // What was not flushed is not kept: the page flushes when it is hidden.

  std::vector<std::pair<std::string, std::string>> all() const override;  // sorted by key
  const std::filesystem::path& path() const override { return path_; }  // the slot's name
  const std::string& slot() const { return slot_; }
  // False while writes can only be kept in memory (no storage, or unreadable data that
  // could not be moved aside).
  bool persists() const { return persists_; }

 protected:
  std::string read(std::string_view key) const override;  // "" when absent
  void write(std::string_view key, std::string_view value) override;
  // Writes the slot when anything changed since the last flush that landed. A refused write
  // keeps the changes in memory (one log line per session) and is tried again next time.
  void commit() override;

 private:
  void load();

  std::unique_ptr<SlotStorage> storage_;
  std::string slot_;
  std::filesystem::path path_;
  std::map<std::string, std::string, std::less<>> entries_;
  bool dirty_ = false;
  bool persists_ = true;
  bool reportedWriteFailure_ = false;
};

}  // namespace engine
