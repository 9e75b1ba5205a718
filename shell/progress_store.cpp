#include "shell/progress_store.h"

#include <algorithm>
#include <vector>

#include "platform/store/key_value_store.h"

namespace shell {

namespace {

// Glyph by glyph across the step's families (a shorter family drops out once it is done),
// each glyph's rating then its lock; then the first glyph of each family unlocked.
// Each step is one transaction, its flag included: a kill part-way leaves the step out
// entirely (and the next launch runs it again), never a flag without its keys.
void seedStep(engine::KeyValueStore& store, std::span<const FamilyDescription> table, std::string_view flag) {
  if (store.getBool(flag)) return;
  auto inStep = [flag](const FamilyDescription& f) { return f.seedingFlag == flag; };
  store.setBool(flag, true);
  int longest = 0;
  for (const FamilyDescription& f : table)
    if (inStep(f)) longest = std::max(longest, f.glyphCount);
  for (int i = 0; i < longest; ++i)
    for (const FamilyDescription& f : table) {
      if (!inStep(f) || i >= f.glyphCount) continue;
      store.setString(f.ratingKey(i), "0");
      store.setString(f.lockKey(i), "0");
    }
  for (const FamilyDescription& f : table)
    if (inStep(f) && f.glyphCount > 0) store.setString(f.lockKey(0), kUnlocked);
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

void seedProgress(engine::KeyValueStore& store, std::span<const FamilyDescription> table) {
  std::vector<std::string_view> seen;
  for (const FamilyDescription& f : table) {
    if (std::find(seen.begin(), seen.end(), f.seedingFlag) != seen.end()) continue;
    seen.push_back(f.seedingFlag);
    seedStep(store, table, f.seedingFlag);
  }
}

}  // namespace shell
