#pragma once
// What the game keeps per word and child: the best, the last and the two latest word ratings,
// the tries, and the last letters' stars. The keys ("Word_<word>_<field>") stand beside the
// glyph keys and never touch them; a word reaches a key only once wordProblem finds it fine, so
// a key is made of the families' letters alone.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class KeyValueStore;
}

namespace shell {

inline constexpr std::string_view kWordPrefix = "Word_";
inline constexpr size_t kLongestWord = 12;

struct WordRating {
  int best = -1;  // -1 before the first rating
  int last = -1;
  int tries = 0;
};

// Why an adult's word or a child's name cannot be a word board, as a sentence for the adult;
// none when it can. A word is 1 to 12 glyphs the families have, letters or numbers, not both.
std::optional<std::string> wordProblem(std::string_view word);

// The word with the spaces around it taken off (as typed, or as a name is kept).
std::string_view wordTrimmed(std::string_view word);

// The store key of one of the word's fields; empty for a word wordProblem refuses.
std::string wordKey(std::string_view word, std::string_view field);

WordRating readWordRating(const engine::KeyValueStore& store, std::string_view word);
// The last two word ratings, the latest last; empty before the first.
std::vector<int> recentWordRatings(const engine::KeyValueStore& store, std::string_view word);
// Each letter's stars at the word's last rating; empty before the first.
std::vector<int> lastLetterStars(const engine::KeyValueStore& store, std::string_view word);

// Writes the word's keys for one more rating in one update and one flush. A word wordProblem
// refuses, or a rating outside 0 to 3, writes nothing (logged).
void recordWordRating(engine::KeyValueStore& store, std::string_view word, int wordStars,
                      std::span<const int> letterStars);

}  // namespace shell
