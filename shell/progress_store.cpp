#include "shell/progress_store.h"

#include <algorithm>

#include "platform/store/key_value_store.h"

namespace shell {

namespace {

// Glyph by glyph across the step's families (a shorter family drops out once it is done),
// each glyph's rating then its lock; then the first glyph of each family unlocked.
void seedStep(engine::KeyValueStore& store, std::string_view flag, int step) {
  if (store.getBool(flag)) return;
  store.setBool(flag, true);
  int longest = 0;
  for (const FamilyDescription& f : families())
    if (f.seedingStep == step) longest = std::max(longest, f.glyphCount);
  for (int i = 0; i < longest; ++i)
    for (const FamilyDescription& f : families()) {
      if (f.seedingStep != step || i >= f.glyphCount) continue;
      store.setString(f.ratingKey(i), "0");
      store.setString(f.lockKey(i), "0");
    }
  for (const FamilyDescription& f : families())
    if (f.seedingStep == step && f.glyphCount > 0) store.setString(f.lockKey(0), kUnlocked);
  store.flush();
}

}  // namespace

bool isUnlocked(const engine::KeyValueStore& store, const FamilyDescription& family, int index) {
  return store.getString(family.lockKey(index)) == kUnlocked;
}

int filledStars(std::string_view rating) {
  if (rating == "1") return 1;
  if (rating == "2") return 2;
  if (rating == "3") return 3;
  return 0;
}

// Each step is one transaction, its flag included: a kill part-way leaves the step out
// entirely (and the next launch runs it again), never a flag without its keys.
void seedFirstRun(engine::KeyValueStore& store) { seedStep(store, kFirstRunFlag, 1); }
void seedSecondRun(engine::KeyValueStore& store) { seedStep(store, kSecondRunFlag, 2); }

void seedProgress(engine::KeyValueStore& store) {
  seedFirstRun(store);
  seedSecondRun(store);
}

}  // namespace shell
