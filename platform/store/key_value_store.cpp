#include "platform/store/key_value_store.h"

#include "platform/base/trace.h"

namespace engine {

// The trace names the key as stored, so that an event log tells the players' writes apart.
void KeyValueStore::setString(std::string_view key, std::string_view value) {
  const std::string at = stored(key);
  trace("store", {{"key", at}, {"value", std::string(value)}});
  write(at, value);
}

std::string KeyValueStore::stored(std::string_view key) const {
  if (scope_.prefix.empty() || (scope_.shared && scope_.shared(key))) return std::string(key);
  return scope_.prefix + std::string(key);
}

void KeyValueStore::flush() {
  commit();
  trace("flush");
}

}  // namespace engine
