#pragma once
// A store that lasts as long as the process: the Director's until a host installs another,
// the tests' and the headless player's without --store.
#include <functional>
#include <map>
#include <memory>

#include "platform/store/key_value_store.h"

namespace engine {

class MemoryStore : public KeyValueStore {
 public:
  static std::unique_ptr<MemoryStore> create() { return std::make_unique<MemoryStore>(); }

  std::vector<std::pair<std::string, std::string>> all() const override { return {entries_.begin(), entries_.end()}; }
  const std::filesystem::path& path() const override { return path_; }

 protected:
  std::string read(std::string_view key) const override {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::string() : it->second;
  }
  std::string readPrefix(std::string_view key, size_t maxBytes) const override {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::string() : it->second.substr(0, maxBytes);
  }
  void write(std::string_view key, std::string_view value) override { entries_.insert_or_assign(std::string(key), std::string(value)); }
  void commit() override {}

 private:
  std::map<std::string, std::string, std::less<>> entries_;
  std::filesystem::path path_;
};

}  // namespace engine
