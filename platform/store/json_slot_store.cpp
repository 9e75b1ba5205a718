#include "platform/store/json_slot_store.h"

#include <nlohmann/json.hpp>

#include "platform/base/log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Why the text cannot be this store's data; empty when it can.
std::string parse(const std::string& text, std::map<std::string, std::string, std::less<>>& out) {
  const Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return "not JSON";
  if (!doc.is_object()) return "not a JSON object";
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_string()) return "the value of \"" + key + "\" is not a string";
    out.emplace(key, value.get<std::string>());
  }
  return {};
}

}  // namespace

JsonSlotStore::JsonSlotStore(std::unique_ptr<SlotStorage> storage, std::string slot)
    : storage_(std::move(storage)), slot_(std::move(slot)), path_(slot_) {
  load();
}

void JsonSlotStore::load() {
  if (!storage_ || !storage_->available()) {
    log("store: the browser's storage is not available; progress is kept in memory for this session");
    persists_ = false;
    return;
  }
  const std::optional<std::string> text = storage_->read(slot_);
  if (!text) return;
  std::map<std::string, std::string, std::less<>> entries;
  const std::string problem = parse(*text, entries);
  if (problem.empty()) {
    entries_ = std::move(entries);
    return;
  }
  for (int n = 1; n < 10000; ++n) {
    const std::string aside = slot_ + ".corrupt-" + std::to_string(n);
    if (storage_->read(aside)) continue;
    if (!storage_->write(aside, *text)) break;
    storage_->remove(slot_);
    log("store: %s was unusable (%s); moved it to %s and started a fresh store", slot_.c_str(),
        problem.c_str(), aside.c_str());
    return;
  }
  // Never overwrite what could not be kept elsewhere.
  log("store: %s was unusable (%s) and could not be moved aside; progress is kept in memory for "
      "this session",
      slot_.c_str(), problem.c_str());
  persists_ = false;
}

std::string JsonSlotStore::read(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? std::string() : it->second;
}

void JsonSlotStore::write(std::string_view key, std::string_view value) {
  auto it = entries_.find(key);
  if (it == entries_.end())
    entries_.emplace(std::string(key), std::string(value));
  else if (it->second != value)
    it->second = std::string(value);
  else
    return;
  dirty_ = true;
}

void JsonSlotStore::commit() {
  if (!dirty_ || !persists_) return;
  // Written entry by entry, without building a document: the launch flushes a few hundred
  // times. Bytes that are not UTF-8 are replaced, not thrown on.
  std::string text = "{";
  for (const auto& [key, value] : entries_) {
    if (text.size() > 1) text += ',';
    text += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
    text += ':';
    text += Json(value).dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  text += '}';
  if (storage_->write(slot_, text)) {
    dirty_ = false;
    return;
  }
  // One line per session: a full quota would otherwise flood the log on every flush.
  if (reportedWriteFailure_) return;
  reportedWriteFailure_ = true;
  log("store: the browser refused to save %s (storage full or turned off); progress is kept in "
      "memory until a save succeeds",
      slot_.c_str());
}

std::vector<std::pair<std::string, std::string>> JsonSlotStore::all() const {
  return {entries_.begin(), entries_.end()};
}

}  // namespace engine
