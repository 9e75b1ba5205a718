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
#include "shell/progress_store.h"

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

// The last two ratings as "1,0", the latest last; none for a value this game did not write.
constexpr size_t kMaxRecentBytes = 3;
std::optional<std::vector<int>> recentAt(const engine::KeyValueStore& store, const std::string& key) {
  const std::string text = store.getString(key, kMaxRecentBytes + 1);
  if (text.empty()) return std::nullopt;
  const bool one = text.size() == 1, two = text.size() == 3 && text[1] == ',';
  auto rating = [](char c) { return c >= '0' && c <= '0' + kMaxRating; };
  if ((one && rating(text[0])) || (two && rating(text[0]) && rating(text[2]))) {
    std::vector<int> out{text[0] - '0'};
    if (two) out.push_back(text[2] - '0');
    return out;
  }
  engine::log("practice: %s held \"%s\"; read as the last rating alone", key.c_str(), excerpt(text).c_str());
  return std::nullopt;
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
  if (auto recent = recentAt(store, practiceKey(family, index, "Recent"))) p.recent = std::move(*recent);
  else if (p.last) p.recent = {*p.last};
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
  const std::string recent = before.recent.empty() ? value : std::to_string(before.recent.back()) + "," + value;
  store.setString(practiceKey(family, index, "Recent"), recent);
  store.flush();
}

std::vector<int> practiseThese(const engine::KeyValueStore& store, const FamilyDescription& family, size_t most) {
  struct Weak {
    int recentSum, recentCount, lowRatings, index;
  };
  std::vector<Weak> weak;
  for (int i = 0; i < family.glyphCount; ++i) {
    const GlyphPractice p = practiceOf(store, family, i);
    if (p.recent.empty() || std::any_of(p.recent.begin(), p.recent.end(), [](int r) { return r > 1; })) continue;
    int sum = 0;
    for (int r : p.recent) sum += r;
    weak.push_back({sum, int(p.recent.size()), p.lowRatings, i});
  }
  // The lower the mean of the recent ratings, the weaker (compared without division).
  std::stable_sort(weak.begin(), weak.end(), [](const Weak& a, const Weak& b) {
    const int left = a.recentSum * b.recentCount, right = b.recentSum * a.recentCount;
    return left != right ? left < right : a.lowRatings > b.lowRatings;
  });
  std::vector<int> out;
  for (size_t k = 0; k < weak.size() && k < most; ++k) out.push_back(weak[k].index);
  return out;
}

bool practisedAny(const engine::KeyValueStore& store, const FamilyDescription& family) {
  for (int i = 0; i < family.glyphCount; ++i)
    if (practiceOf(store, family, i).attempts > 0 || filledStars(store.getString(family.ratingKey(i), 16)) > 0) return true;
  return false;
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
