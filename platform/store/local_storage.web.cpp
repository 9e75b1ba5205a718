// SlotStorage over the page's localStorage. Every call is guarded: a browser may refuse the
// storage altogether (turned off, a sandboxed frame) or refuse a write (quota).
#include <emscripten.h>

#include <cstdlib>

#include "platform/store/slot_storage.h"

namespace engine {
namespace {

// Reads only: storage filled to its quota refuses every write, and what it holds must still be
// read. A write the quota refuses is the store's to handle.
EM_JS(int, tg_storage_available, (), {
  try {
    window.localStorage.getItem("tracegame.progress");
    return 1;
  } catch (e) {
    return 0;
  }
});

// A malloc'ed UTF-8 copy of the slot's text, or 0 when it is absent or unreadable.
EM_JS(char*, tg_storage_read, (const char* slot), {
  let text = null;
  try {
    text = window.localStorage.getItem(UTF8ToString(slot));
  } catch (e) {
    text = null;
  }
  if (text === null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});

EM_JS(int, tg_storage_write, (const char* slot, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(slot), UTF8ToString(text));
    return 1;
  } catch (e) {
    return 0;
  }
});

// Another page of the site changed the storage: counted, so that the store reads it again.
EM_JS(void, tg_storage_watch, (), {
  if (Module.tgStorageWatched) return;
  Module.tgStorageWatched = true;
  Module.tgStorageChanges = 0;
  window.addEventListener("storage", function() { Module.tgStorageChanges++; });
});

EM_JS(double, tg_storage_changes, (), { return Module.tgStorageChanges || 0; });

EM_JS(void, tg_storage_remove, (const char* slot), {
  try {
    window.localStorage.removeItem(UTF8ToString(slot));
  } catch (e) {
  }
});

class LocalStorage : public SlotStorage {
 public:
  LocalStorage() { tg_storage_watch(); }

  bool available() override { return tg_storage_available() != 0; }

  std::optional<std::string> read(const std::string& slot) override {
    char* text = tg_storage_read(slot.c_str());
    if (!text) return std::nullopt;
    std::string copy(text);
    std::free(text);
    return copy;
  }

  bool write(const std::string& slot, const std::string& text) override {
    return tg_storage_write(slot.c_str(), text.c_str()) != 0;
  }

  void remove(const std::string& slot) override { tg_storage_remove(slot.c_str()); }
  unsigned long changes() override { return static_cast<unsigned long>(tg_storage_changes()); }
  std::string describe() const override { return "the page's localStorage"; }
};

}  // namespace

std::unique_ptr<SlotStorage> makeLocalStorage() { return std::make_unique<LocalStorage>(); }

}  // namespace engine
