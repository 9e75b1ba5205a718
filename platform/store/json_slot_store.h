#pragma once
// Keys and values kept as one JSON object of strings in one storage slot (the browser's
// localStorage). Writes stay in memory until flush, which writes the object with a single slot
// write: a flush lands completely or not at all, as a commit does. Other pages of the site
// (a second tab, the installed app) share the slot: a flush puts only the keys written since
// the last one on top of what the slot holds now, and reads follow what the others saved, so
// key by key the latest write wins and no stale copy puts an older value back. A slot that
// holds anything but such an object is moved aside to "<slot>.corrupt-<n>" (never deleted) and
// a fresh store is started, with a log line.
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
  bool lastFlushKept() const override { return !persists_ || pending_.empty(); }

 protected:
  std::string read(std::string_view key) const override;  // "" when absent
  std::string readPrefix(std::string_view key, size_t maxBytes) const override;
  void write(std::string_view key, std::string_view value) override;
  // Writes the slot when anything was written since the last flush that landed. A refused
  // write keeps the changes in memory (one log line per session) and is tried again next time.
  void commit() override;
  // Reads the slot again now, whether or not another page is known to have changed it.
  void holdForUpdate() override { catchUp(/*always=*/true); }

 private:
  using Entries = std::map<std::string, std::string, std::less<>>;
  void load();
  // Takes in what the slot holds now, under the writes not yet flushed; without `always`
  // only when another page may have changed it. False when the slot is unusable.
  bool catchUp(bool always) const;
  bool moveAside(const std::string& text, const std::string& problem);
  std::string where() const;

  std::unique_ptr<SlotStorage> storage_;
  std::string slot_;
  std::filesystem::path path_;
  // What the slot held when last read or written, with the pending writes on top. Reads
  // refresh it, hence mutable.
  mutable Entries entries_;
  mutable std::string slotText_;
  mutable unsigned long seenChanges_ = 0;
  Entries pending_;  // written since the last flush that landed
  bool persists_ = true;
  bool reportedWriteFailure_ = false;
};

}  // namespace engine
