#include "shell/word_record.h"

#include <algorithm>
#include <limits>

#include "platform/base/log.h"
#include "platform/store/key_value_store.h"
#include "shell/family.h"

namespace shell {

namespace {

constexpr int kMaxRating = 3;
constexpr int kMaxCount = std::numeric_limits<int>::max();

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether some family has a glyph drawn as this one character.
bool familiesHave(char c) {
  for (const FamilyDescription& family : families())
    for (std::string_view label : family.cellLabels)
      if (label.size() == 1 && label[0] == c) return true;
  return false;
}

// A stored count, rating or list this game wrote; anything else reads as nothing.
std::optional<int> numberIn(std::string_view text, int most) {
  if (text.empty() || text.size() > 10 || !std::all_of(text.begin(), text.end(), isDigit)) return std::nullopt;
  long long value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  if (value > most) return std::nullopt;
  return int(value);
}

std::optional<int> storedNumber(const engine::KeyValueStore& store, const std::string& key, int most) {
  const std::string text = store.getString(key, 16);
  if (text.empty()) return std::nullopt;
  auto value = numberIn(text, most);
  if (!value) engine::log("words: %s held no number this game writes; read as nothing", key.c_str());
  return value;
}

// "3,2,3": ratings 0 to 3 joined by commas, at most `most` of them.
std::vector<int> storedRatings(const engine::KeyValueStore& store, const std::string& key, size_t most) {
  const std::string text = store.getString(key, 2 * most);
  std::vector<int> out;
  if (text.empty()) return out;
  // Ratings sit at the even places and commas at the odd ones, and the text ends on a rating.
  bool fine = text.size() % 2 == 1 && text.size() < 2 * most;
  for (size_t i = 0; fine && i < text.size(); ++i)
    fine = i % 2 == 1 ? text[i] == ',' : text[i] >= '0' && text[i] <= '0' + kMaxRating;
  if (!fine) {
    engine::log("words: %s held a list this game does not write; read as none", key.c_str());
    return out;
  }
  for (size_t i = 0; i < text.size(); i += 2) out.push_back(text[i] - '0');
  return out;
}

std::string joined(std::span<const int> ratings) {
  std::string out;
  for (int r : ratings) {
    if (!out.empty()) out += ',';
    out += char('0' + r);
  }
  return out;
}

}  // namespace

std::string_view wordTrimmed(std::string_view word) {
  while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
  while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
  return word;
}

std::optional<std::string> wordProblem(std::string_view word) {
  if (word.empty()) return "Type a word first.";
  if (wordTrimmed(word).empty()) return "A word needs letters, not only spaces.";
  if (word.size() > kLongestWord)
    return "A word can have at most " + std::to_string(kLongestWord) + " letters.";
  bool letters = false, digits = false;
  for (char c : word) {
    if (c == ' ') return "A word is written without spaces.";
    if (!familiesHave(c)) {
      const bool printable = c > ' ' && c < 0x7f;
      return printable ? std::string("The game has no letter \"") + c + "\" to trace."
                       : std::string("Use only the letters A to Z and a to z, or only numbers.");
    }
    letters = letters || isLetter(c);
    digits = digits || isDigit(c);
  }
  if (letters && digits) return "Letters and numbers go in words of their own.";
  return std::nullopt;
}

std::string wordKey(std::string_view word, std::string_view field) {
  if (wordProblem(word)) return {};
  return std::string(kWordPrefix) + std::string(word) + "_" + std::string(field);
}

WordRating readWordRating(const engine::KeyValueStore& store, std::string_view word) {
  WordRating r;
  if (wordProblem(word)) return r;
  r.best = storedNumber(store, wordKey(word, "Stars"), kMaxRating).value_or(-1);
  r.last = storedNumber(store, wordKey(word, "Last"), kMaxRating).value_or(-1);
  r.tries = storedNumber(store, wordKey(word, "Tries"), kMaxCount).value_or(0);
  return r;
}

std::vector<int> recentWordRatings(const engine::KeyValueStore& store, std::string_view word) {
  if (wordProblem(word)) return {};
  return storedRatings(store, wordKey(word, "Recent"), 2);
}

std::vector<int> lastLetterStars(const engine::KeyValueStore& store, std::string_view word) {
  if (wordProblem(word)) return {};
  return storedRatings(store, wordKey(word, "Letters"), kLongestWord);
}

void recordWordRating(engine::KeyValueStore& store, std::string_view word, int wordStars,
                      std::span<const int> letterStars) {
  if (auto problem = wordProblem(word)) {
    engine::log("words: no rating kept for a word the game refuses (%s)", problem->c_str());
    return;
  }
  const bool lettersFine = letterStars.size() <= word.size() &&
                           std::all_of(letterStars.begin(), letterStars.end(),
                                       [](int s) { return s >= 0 && s <= kMaxRating; });
  if (wordStars < 0 || wordStars > kMaxRating || !lettersFine) {
    engine::log("words: no rating kept for \"%.*s\": stars outside 0 to %d", int(word.size()), word.data(), kMaxRating);
    return;
  }
  // Read under the write lock: two instances rating at once each count their try.
  store.beginUpdate();
  const WordRating before = readWordRating(store, word);
  std::vector<int> recent = recentWordRatings(store, word);
  if (recent.empty() && before.last >= 0) recent.push_back(before.last);
  recent.push_back(wordStars);
  if (recent.size() > 2) recent.erase(recent.begin(), recent.end() - 2);
  store.setString(wordKey(word, "Stars"), std::to_string(std::max(wordStars, before.best)));
  store.setString(wordKey(word, "Last"), std::to_string(wordStars));
  store.setString(wordKey(word, "Tries"), std::to_string(before.tries < kMaxCount ? before.tries + 1 : kMaxCount));
  store.setString(wordKey(word, "Recent"), joined(recent));
  store.setString(wordKey(word, "Letters"), joined(letterStars));
  store.flush();
}

}  // namespace shell
