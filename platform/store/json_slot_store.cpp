#include "platform/store/json_slot_store.h"

#include <nlohmann/json.hpp>

#include "platform/base/log.h"

namespace engine {
namespace {

using Json = nlohmann::json;
using Entries = std::map<std::string, std::string, std::less<>>;

// Why the text cannot be this store's data; empty when it can.
std::string parse(const std::string& text, Entries& out) {
  const Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return "not JSON";
  if (!doc.is_object()) return "not a JSON object";
  for (const auto& [key, value] : doc.items()) {
    if (!value.is_string()) return "the value of \"" + key + "\" is not a string";
    out.emplace(key, value.get<std::string>());
  }
  return {};
}

// Written entry by entry, without building a document: the launch flushes a few hundred
// times. Bytes that are not UTF-8 are replaced, not thrown on.
std::string serialize(const Entries& entries) {
  std::string text = "{";
  for (const auto& [key, value] : entries) {
    if (text.size() > 1) text += ',';
    text += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
    text += ':';
    text += Json(value).dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  text += '}';
  return text;
}

void overlay(Entries& on, const Entries& writes) {
  for (const auto& [key, value] : writes) on.insert_or_assign(key, value);
}

}  // namespace

JsonSlotStore::JsonSlotStore(std::unique_ptr<SlotStorage> storage, std::string slot)
    : storage_(std::move(storage)), slot_(std::move(slot)), path_(slot_) {
  load();
}

std::string JsonSlotStore::where() const {
  return storage_ ? storage_->describe() : std::string("no storage");
}

void JsonSlotStore::load() {
  if (!storage_ || !storage_->available()) {
    log("store: %s is not available; progress is kept in memory for this session", where().c_str());
    persists_ = false;
    return;
  }
  seenChanges_ = storage_->changes();
  const std::optional<std::string> text = storage_->read(slot_);
  if (!text) return;
  Entries entries;
  const std::string problem = parse(*text, entries);
  if (problem.empty()) {
    entries_ = std::move(entries);
    slotText_ = *text;
    return;
  }
  if (moveAside(*text, problem)) return;
  // Never overwrite what could not be kept elsewhere.
  log("store: %s in %s was unusable (%s) and could not be moved aside; progress is kept in "
      "memory for this session",
      slot_.c_str(), where().c_str(), problem.c_str());
  persists_ = false;
}

bool JsonSlotStore::moveAside(const std::string& text, const std::string& problem) {
  for (int n = 1; n < 10000; ++n) {
    const std::string aside = slot_ + ".corrupt-" + std::to_string(n);
    if (storage_->read(aside)) continue;
    if (!storage_->write(aside, text)) return false;
    storage_->remove(slot_);
    slotText_.clear();
    log("store: %s in %s was unusable (%s); moved it to %s and started a fresh store", slot_.c_str(),
        where().c_str(), problem.c_str(), aside.c_str());
    return true;
  }
  return false;
}

bool JsonSlotStore::catchUp(bool always) const {
  if (!persists_) return true;
  const unsigned long changes = storage_->changes();
  if (!always && changes == seenChanges_) return true;
  seenChanges_ = changes;
  const std::string text = storage_->read(slot_).value_or("");
  if (text == slotText_) return true;
  Entries stored;
  if (!text.empty() && !parse(text, stored).empty()) return false;
  overlay(stored, pending_);
  entries_ = std::move(stored);
  slotText_ = text;
  return true;
}

std::string JsonSlotStore::read(std::string_view key) const {
  catchUp(/*always=*/false);
  auto it = entries_.find(key);
  return it == entries_.end() ? std::string() : it->second;
}

std::string JsonSlotStore::readPrefix(std::string_view key, size_t maxBytes) const {
  catchUp(/*always=*/false);
  auto it = entries_.find(key);
  return it == entries_.end() ? std::string() : it->second.substr(0, maxBytes);
}

void JsonSlotStore::write(std::string_view key, std::string_view value) {
  catchUp(/*always=*/false);
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second == value) return;
  entries_.insert_or_assign(std::string(key), std::string(value));
  pending_.insert_or_assign(std::string(key), std::string(value));
}

void JsonSlotStore::commit() {
  if (pending_.empty() || !persists_) return;
  // On top of what the slot holds now: another page may have saved since this one last looked.
  if (!catchUp(/*always=*/true)) {
    Entries stored;
    const std::string text = storage_->read(slot_).value_or("");
    if (!moveAside(text, parse(text, stored))) {
      log("store: %s in %s became unusable and could not be moved aside; progress is kept in "
          "memory for this session",
          slot_.c_str(), where().c_str());
      persists_ = false;
      return;
    }
  }
  const std::string text = serialize(entries_);
  if (storage_->write(slot_, text)) {
    slotText_ = text;
    seenChanges_ = storage_->changes();
    pending_.clear();
    return;
  }
  // One line per session: a full quota would otherwise flood the log on every flush.
  if (reportedWriteFailure_) return;
  reportedWriteFailure_ = true;
  log("store: %s refused to save %s (full or turned off); progress is kept in memory until a save "
      "succeeds",
      where().c_str(), slot_.c_str());
}

std::vector<std::pair<std::string, std::string>> JsonSlotStore::all() const {
  catchUp(/*always=*/false);
  return {entries_.begin(), entries_.end()};
}

}  // namespace engine
