#pragma once
// Where the browser build keeps its progress: named text slots that are read and written
// synchronously, as the page's localStorage is, and that other pages of the site may change
// at any time. The store on top of it (JsonSlotStore) owns the format; this only moves text.
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class SlotStorage {
 public:
  virtual ~SlotStorage() = default;
  // False when the storage cannot even be read (turned off, a sandboxed frame); a full one
  // is available and refuses writes.
  virtual bool available() = 0;
  virtual std::optional<std::string> read(const std::string& slot) = 0;  // none when absent
  // False when the storage refused the text (its quota is full, or it is turned off).
  virtual bool write(const std::string& slot, const std::string& text) = 0;
  virtual void remove(const std::string& slot) = 0;
  // Moves on whenever another page may have changed a slot; a page's own writes need not
  // move it.
  virtual unsigned long changes() = 0;
  // What holds the slots, for log lines: "the page's localStorage".
  virtual std::string describe() const = 0;
};

// Slots in memory: the store of a session that has no browser storage, and of tests.
class MemorySlotStorage : public SlotStorage {
 public:
  bool available() override { return true; }
  std::optional<std::string> read(const std::string& slot) override;
  bool write(const std::string& slot, const std::string& text) override;
  void remove(const std::string& slot) override;
  unsigned long changes() override { return changes_; }
  std::string describe() const override { return "slots in memory"; }
  const std::map<std::string, std::string>& slots() const { return slots_; }

 private:
  std::map<std::string, std::string> slots_;
  unsigned long changes_ = 0;
};

// The page's localStorage (browser build only).
std::unique_ptr<SlotStorage> makeLocalStorage();

}  // namespace engine
