#include "shell/practice_record.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "platform/base/log.h"
#include "platform/store/key_value_store.h"

namespace shell {

namespace {

// Counts stop here: one more rating never overflows, and no child gets near it.
constexpr int kMaxCount = std::numeric_limits<int>::max();
constexpr int kMaxRating = 3;
// "YYYY-MM-DD HH:MM" with room to spare; anything longer is not a time this game wrote.
constexpr size_t kMaxWhenBytes = 32;
// Longer than any number worth parsing digit by digit (a 64-bit count has 19 digits).
constexpr ptrdiff_t kLongestNumber = 32;

// A short, printable excerpt of a damaged value for the log (the value may be a megabyte).
std::string excerpt(std::string_view text) {
  constexpr size_t kShown = 24;
  std::string out;
  for (char c : text.substr(0, kShown)) out += (c >= 0x20 && c < 0x7f && c != '"') ? c : '?';
  if (text.size() > kShown) out += "...";
  return out;
}

// The stored number as the nearest value in [0, most]: a count too large to hold reads as
// the largest, a negative one as 0. None for a missing value or one that is no number at all,
// which is then started afresh. Every repair is logged.
std::optional<int> numberAt(const engine::KeyValueStore& store, const std::string& key, int most) {
  const std::string text = store.getString(key, size_t(kLongestNumber) + 1);
  if (text.empty()) return std::nullopt;
  const char* begin = text.data();
  const char* end = begin + text.size();
  std::optional<int> value;
  long long whole = 0;
  const auto [wholeEnd, wholeError] = std::from_chars(begin, std::min(end, begin + kLongestNumber), whole);
  if (text.size() > size_t(kLongestNumber)) {
    // Past any count: digits read as the largest (or, negative, as 0), anything else as no number.
    const bool negative = text[0] == '-';
    if (std::all_of(begin + negative, end, [](char c) { return c >= '0' && c <= '9'; }))
      value = negative ? 0 : most;
  } else if (wholeEnd == end && wholeError == std::errc()) {
    value = int(std::clamp<long long>(whole, 0, most));
  } else if (wholeEnd == end && wholeError == std::errc::result_out_of_range) {
    value = text[0] == '-' ? 0 : most;
  } else {
    // "1e99", "2.5": a number, though not a count (strtod: the browser's library has no
    // from_chars for doubles).
    char* realEnd = nullptr;
    const double real = std::strtod(begin, &realEnd);
    if (realEnd == end && !std::isnan(real)) value = real <= 0 ? 0 : real >= double(most) ? most : int(real);
  }
  if (!value || std::to_string(*value) != text)
    engine::log("practice: %s held \"%s\"; read as %s", key.c_str(), excerpt(text).c_str(),
                value ? std::to_string(*value).c_str() : "nothing");
  return value;
}

std::string whenAt(const engine::KeyValueStore& store, const std::string& key) {
  std::string text = store.getString(key, kMaxWhenBytes + 1);
  if (text.size() <= kMaxWhenBytes) return text;
  size_t cut = kMaxWhenBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
  engine::log("practice: %s held \"%s\", longer than a time; read as its first %zu bytes", key.c_str(),
              excerpt(text).c_str(), cut);
  text.resize(cut);
  return text;
}

int oneMore(int count) { return count < kMaxCount ? count + 1 : kMaxCount; }

}  // namespace

std::string practiceKey(const FamilyDescription& family, int index, std::string_view field) {
  return std::string(kPracticePrefix) + family.id + "_" + std::to_string(index) + "_" + std::string(field);
}

GlyphPractice practiceOf(const engine::KeyValueStore& store, const FamilyDescription& family, int index) {
  GlyphPractice p;
  p.attempts = numberAt(store, practiceKey(family, index, "Attempts"), kMaxCount).value_or(0);
  p.best = numberAt(store, practiceKey(family, index, "Best"), kMaxRating);
  p.last = numberAt(store, practiceKey(family, index, "Last"), kMaxRating);
  p.lowRatings = numberAt(store, practiceKey(family, index, "Low"), kMaxCount).value_or(0);
  p.lastTraced = whenAt(store, practiceKey(family, index, "When"));
  return p;
}

void writeRating(engine::KeyValueStore& store, const FamilyDescription& family, int index, int rating,
                 std::string_view when) {
  // Read under the write lock: two instances rating at once each count their rating.
  store.beginUpdate();
  const GlyphPractice before = practiceOf(store, family, index);
  const std::string value = std::to_string(rating);
  store.setString(family.ratingKey(index), value);
  store.setString(practiceKey(family, index, "Attempts"), std::to_string(oneMore(before.attempts)));
  store.setString(practiceKey(family, index, "Best"), std::to_string(std::max(rating, before.best.value_or(0))));
  store.setString(practiceKey(family, index, "Last"), value);
  if (rating <= 1) store.setString(practiceKey(family, index, "Low"), std::to_string(oneMore(before.lowRatings)));
  store.setString(practiceKey(family, index, "When"), when);
  store.flush();
}

std::vector<int> practiseThese(const engine::KeyValueStore& store, const FamilyDescription& family, size_t most) {
  std::vector<std::pair<int, int>> low;  // (count, index)
  for (int i = 0; i < family.glyphCount; ++i)
    if (const int n = practiceOf(store, family, i).lowRatings; n > 0) low.emplace_back(n, i);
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
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace shell
