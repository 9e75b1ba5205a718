#include "platform/store/key_value_store.h"

#include "platform/base/trace.h"

namespace engine {

void KeyValueStore::setString(std::string_view key, std::string_view value) {
  trace("store", {{"key", std::string(key)}, {"value", std::string(value)}});
  write(key, value);
}

void KeyValueStore::flush() {
  commit();
  trace("flush");
}

}  // namespace engine
