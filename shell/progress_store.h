#pragma once
// The progress store's key scheme (a rating and a lock per glyph of every family, the key
// texts in the family table) and the seeding that every launch runs. Every write is followed
// by a flush; a seeding step's writes share one.
#include <span>
#include <string_view>

#include "shell/family.h"

namespace engine {
class KeyValueStore;
}

namespace shell {

inline constexpr std::string_view kUnlocked = "1";

// Only "1" unlocks; anything else, the empty value of a missing key included, is locked.
bool isUnlocked(const engine::KeyValueStore& store, const FamilyDescription& family, int index);

// The stars a stored rating fills: 1 to 3 for "1" to "3", none for anything else.
int filledStars(std::string_view rating);

// Every seeding step of the family table, in the order of their first families: a step runs
// only while its flag reads false, as one transaction. The first two are the steps of the
// first and second runs; a family added later has a step of its own, so a store seeded before
// it existed gets it on the first launch that knows it. A fresh key set (a new store, or one
// child's keys) is seeded whole by the same call.
void seedProgress(engine::KeyValueStore& store, std::span<const FamilyDescription> table = families());

}  // namespace shell
