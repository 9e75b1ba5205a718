#pragma once
// The progress store's key scheme (a rating and a lock per glyph of every family, the key
// texts in the family table) and the seeding that the launch runs on the first runs. Every
// write is followed by a flush; a seeding step's writes share one.
#include <string_view>

#include "shell/family.h"

namespace engine {
class KeyValueStore;
}

namespace shell {

inline constexpr std::string_view kFirstRunFlag = "FirstTimeRunApp";
inline constexpr std::string_view kSecondRunFlag = "SecondTimeRunApp";
inline constexpr std::string_view kUnlocked = "1";

// Only "1" unlocks; anything else, the empty value of a missing key included, is locked.
bool isUnlocked(const engine::KeyValueStore& store, const FamilyDescription& family, int index);

// The stars a stored rating fills: 1 to 3 for "1" to "3", none for anything else.
int filledStars(std::string_view rating);

// The two seeding steps; each runs only while its flag reads false, as one transaction.
void seedFirstRun(engine::KeyValueStore& store);
void seedSecondRun(engine::KeyValueStore& store);
void seedProgress(engine::KeyValueStore& store);

}  // namespace shell
