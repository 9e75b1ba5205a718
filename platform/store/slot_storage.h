#pragma once
// Where the browser build keeps its progress: named text slots that are read and written
// synchronously, as the page's localStorage is. The store on top of it (JsonSlotStore) owns
// the format; this only moves text.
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
};

// Slots in memory: the store of a session that has no browser storage, and of tests.
class MemorySlotStorage : public SlotStorage {
 public:
  bool available() override { return true; }
  std::optional<std::string> read(const std::string& slot) override;
  bool write(const std::string& slot, const std::string& text) override;
  void remove(const std::string& slot) override { slots_.erase(slot); }
  const std::map<std::string, std::string>& slots() const { return slots_; }

 private:
  std::map<std::string, std::string> slots_;
};

// The page's localStorage (browser build only).
std::unique_ptr<SlotStorage> makeLocalStorage();

}  // namespace engine
