#include "platform/store/slot_storage.h"

namespace engine {

std::optional<std::string> MemorySlotStorage::read(const std::string& slot) {
  auto it = slots_.find(slot);
  if (it == slots_.end()) return std::nullopt;
  return it->second;
}

bool MemorySlotStorage::write(const std::string& slot, const std::string& text) {
  slots_[slot] = text;
  ++changes_;
  return true;
}

void MemorySlotStorage::remove(const std::string& slot) {
  if (slots_.erase(slot)) ++changes_;
}

}  // namespace engine
