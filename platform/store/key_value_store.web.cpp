// The key-value store of the browser build: the same class as on the other hosts, its data
// in one slot of the page's localStorage, named by the path it is opened with.
// localStorage rather than SQLite in IndexedDB: the store's calls are synchronous and so is
// localStorage, so a flush has landed when it returns; IndexedDB only answers later, and
// SQLite compiled in would add to every download for a few hundred short strings.
#include <emscripten.h>

#include "platform/base/trace.h"
#include "platform/store/json_slot_store.h"
#include "platform/store/key_value_store.h"

namespace engine {
namespace fs = std::filesystem;

struct KeyValueStore::Impl {
  JsonSlotStore data;
  fs::path path;
};

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

KeyValueStore::~KeyValueStore() {
  if (impl_) impl_->data.flush();
}

std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& path) {
  auto impl = std::unique_ptr<Impl>(new Impl{JsonSlotStore(makeLocalStorage(), path.string()), path});
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::unique_ptr<KeyValueStore> KeyValueStore::openInMemory() {
  auto impl = std::unique_ptr<Impl>(
      new Impl{JsonSlotStore(std::make_unique<MemorySlotStorage>(), "memory"), {}});
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::string KeyValueStore::getString(std::string_view key) const { return impl_->data.get(key); }

void KeyValueStore::setString(std::string_view key, std::string_view value) {
  trace("store", {{"key", std::string(key)}, {"value", std::string(value)}});
  impl_->data.set(key, value);
  // The page listens, for one: it asks for durable storage once a first star is stored.
  const std::string k(key), v(value);
  EM_ASM({ if (Module.onStoreWrite) Module.onStoreWrite(UTF8ToString($0), UTF8ToString($1)); }, k.c_str(), v.c_str());
}

bool KeyValueStore::getBool(std::string_view key) const { return getString(key) == "true"; }

void KeyValueStore::setBool(std::string_view key, bool value) { setString(key, value ? "true" : "false"); }

void KeyValueStore::flush() {
  impl_->data.flush();
  trace("flush");
}

std::vector<std::pair<std::string, std::string>> KeyValueStore::all() const { return impl_->data.all(); }

const fs::path& KeyValueStore::path() const { return impl_->path; }

fs::path KeyValueStore::defaultDesktopPath() { return "tracegame.progress"; }

}  // namespace engine
