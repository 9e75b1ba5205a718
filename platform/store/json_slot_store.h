#pragma once
// Keys and values kept as one JSON object of strings in one storage slot. Writes stay in
// memory until flush, which writes the whole object with a single slot write: a flush lands
// completely or not at all, as a commit does. A slot that holds anything but such an object
// is moved aside to "<slot>.corrupt-<n>" (never deleted) and a fresh store is started, with
// a log line.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/store/slot_storage.h"

namespace engine {

class JsonSlotStore {
 public:
  JsonSlotStore(std::unique_ptr<SlotStorage> storage, std::string slot);

  std::string get(std::string_view key) const;  // "" when absent
  void set(std::string_view key, std::string_view value);
  // Writes the slot when anything changed since the last flush that landed. A refused write
  // keeps the changes in memory (one log line per session) and is tried again next time.
  void flush();
  std::vector<std::pair<std::string, std::string>> all() const;  // sorted by key
  const std::string& slot() const { return slot_; }
  // False while writes can only be kept in memory (no storage, or unreadable data that
  // could not be moved aside).
  bool persists() const { return persists_; }

 private:
  void load();

  std::unique_ptr<SlotStorage> storage_;
  std::string slot_;
  std::map<std::string, std::string, std::less<>> entries_;
  bool dirty_ = false;
  bool persists_ = true;
  bool reportedWriteFailure_ = false;
};

}  // namespace engine
