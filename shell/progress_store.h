#pragma once
// The progress store's key scheme (a rating and a lock per glyph of five families) and the
// seeding that the launch runs on the first runs. Every write is followed by a flush; a
// seeding step's writes share one.
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace shell {

enum class Family { CapitalLetter, SmallLetter, NumberLetter, CapitalLetterCursive, SmallLetterCursive };

inline constexpr std::string_view kFirstRunFlag = "FirstTimeRunApp";
inline constexpr std::string_view kSecondRunFlag = "SecondTimeRunApp";
inline constexpr std::string_view kUnlocked = "1";

// "StarRating_CapitalLetter_%d" and its siblings, with the 0-based glyph index.
std::string ratingKey(Family family, int index);
// "CapitalLetter_Lock_%d" and its siblings.
std::string lockKey(Family family, int index);
// Glyphs in a family: 26 letters or the 11 numbers 0 to 10.
int glyphCount(Family family);
// The family of a home-screen category (1, 2, 3, and 4 and 5 for the cursive capital and
// small letters); none for any other value.
std::optional<Family> familyOfCategory(int whichCatagory);

// Only "1" unlocks; anything else, the empty value of a missing key included, is locked.
bool isUnlocked(const engine::KeyValueStore& store, Family family, int index);

// The two seeding steps; each runs only while its flag reads false, as one transaction.
void seedFirstRun(engine::KeyValueStore& store);
void seedSecondRun(engine::KeyValueStore& store);
void seedProgress(engine::KeyValueStore& store);

}  // namespace shell
