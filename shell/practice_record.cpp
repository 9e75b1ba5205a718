/*
 * Keeps each glyph's practice history as separate text values in the store and ranks a family's
 * glyphs by it. writeRating reads the old record through practiceOf, works out the new counts from
 * it and flushes once at the end; practiseThese reads the records afresh on each call. Nothing is
 * cached here, so the store is the only state.
 */
#include "shell/practice_record.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>

#include "platform/store/key_value_store.h"

namespace shell {

namespace {

// A stored count or rating; none for a missing or damaged value, which is then started afresh.
std::optional<int> numberAt(const engine::KeyValueStore& store, const std::string& key) {
  const std::string text = store.getString(key);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end check refuses "12x"; a
  // leading space, a plus sign, an overflow or a negative number is refused too.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::string practiceKey(const FamilyDescription& family, int index, std::string_view field) {
  return std::string(kPracticePrefix) + family.id + "_" + std::to_string(index) + "_" + std::string(field);
}

GlyphPractice practiceOf(const engine::KeyValueStore& store, const FamilyDescription& family, int index) {
  GlyphPractice p;
  p.attempts = numberAt(store, practiceKey(family, index, "Attempts")).value_or(0);
  p.best = numberAt(store, practiceKey(family, index, "Best"));
  p.last = numberAt(store, practiceKey(family, index, "Last"));
  p.lowRatings = numberAt(store, practiceKey(family, index, "Low")).value_or(0);
  p.lastTraced = store.getString(practiceKey(family, index, "When"));
  return p;
}

void writeRating(engine::KeyValueStore& store, const FamilyDescription& family, int index, int rating,
                 std::string_view when) {
  // Read before the writes below, which build on the old values. Attempts 4, best 2 and low 1 with
  // a new rating of 1 become attempts 5, best 2, last 1 and low 2.
  const GlyphPractice before = practiceOf(store, family, index);
  const std::string value = std::to_string(rating);
  store.setString(family.ratingKey(index), value);
  store.setString(practiceKey(family, index, "Attempts"), std::to_string(before.attempts + 1));
  store.setString(practiceKey(family, index, "Best"), std::to_string(std::max(rating, before.best.value_or(0))));
  store.setString(practiceKey(family, index, "Last"), value);
  if (rating <= 1) store.setString(practiceKey(family, index, "Low"), std::to_string(before.lowRatings + 1));
  store.setString(practiceKey(family, index, "When"), when);
  store.flush();
}

std::vector<int> practiseThese(const engine::KeyValueStore& store, const FamilyDescription& family, size_t most) {
  std::vector<std::pair<int, int>> low;  // (count, index)
  for (int i = 0; i < family.glyphCount; ++i)
    if (const int n = practiceOf(store, family, i).lowRatings; n > 0) low.emplace_back(n, i);
  // The sort must be stable to keep the family's order among equal counts: low counts 1, 3, 0, 3
  // give the indices 1, 3, 0, and with `most` at 2 just 1, 3.
  std::stable_sort(low.begin(), low.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<int> out;
  for (size_t k = 0; k < low.size() && k < most; ++k) out.push_back(low[k].second);
  return out;
}

std::string practiceTimeNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  // The text takes 16 characters and its null, well within the buffer.
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace shell
