#pragma once
// What the game keeps per glyph for the parents' corner, beside the rating and lock keys:
// attempts, best, last and the two latest ratings, how often the glyph was rated 0 or 1, and
// when it was last traced. The keys have a prefix of their own ("Practice_<family id>_<index>_<field>"), so the
// rating and lock keys keep their meaning; they are written with the rating, before its flush.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/family.h"

namespace engine {
class KeyValueStore;
}

namespace shell {

inline constexpr std::string_view kPracticePrefix = "Practice_";

struct GlyphPractice {
  int attempts = 0;
  std::optional<int> best, last;  // none before the first rating
  int lowRatings = 0;             // ratings of 0 or 1, however old
  // Up to the last two ratings, the latest last. A store written before they were kept holds
  // only the last rating, which then stands alone.
  std::vector<int> recent;
  std::string lastTraced;         // local time, "YYYY-MM-DD HH:MM"; empty before the first
};

std::string practiceKey(const FamilyDescription& family, int index, std::string_view field);

GlyphPractice practiceOf(const engine::KeyValueStore& store, const FamilyDescription& family, int index);

// Writes the glyph's rating key and its practice keys for one more rating, then one flush.
void writeRating(engine::KeyValueStore& store, const FamilyDescription& family, int index, int rating,
                 std::string_view when);

// The family's glyphs whose recent ratings (the last two, or the only one) are all 0 or 1, the
// weakest first (the lowest recent ratings, then the most low ratings ever, then the family's
// order); at most `most` of them, as 0-based indices. A glyph mastered since leaves the list.
std::vector<int> practiseThese(const engine::KeyValueStore& store, const FamilyDescription& family, size_t most);

// Whether the child has practised any glyph of the family: a try recorded, or a star earned in a
// store from before the tries were recorded.
bool practisedAny(const engine::KeyValueStore& store, const FamilyDescription& family);

// The local time now as the practice keys keep it.
std::string practiceTimeNow();

}  // namespace shell
