#include "shell/progress_store.h"

#include "platform/store/key_value_store.h"

namespace shell {

namespace {

struct FamilyKeys {
  std::string_view ratingPrefix;
  std::string_view lockPrefix;
  int count;
};

FamilyKeys keysOf(Family family) {
  switch (family) {
    case Family::CapitalLetter: return {"StarRating_CapitalLetter_", "CapitalLetter_Lock_", 26};
    case Family::SmallLetter: return {"StarRating_SmallLetter_", "SmallLetter_Lock_", 26};
    case Family::NumberLetter: return {"StarRating_NumberLetter_", "NumberLetter_Lock_", 11};
    case Family::CapitalLetterCursive:
      return {"StarRating_CapitalLetter_Cursive_", "CapitalLetter_Lock_Cursive_", 26};
    case Family::SmallLetterCursive: return {"StarRating_SmallLetter_Cursive_", "SmallLetter_Lock_Cursive_", 26};
  }
  return {"", "", 0};
}

}  // namespace

std::string ratingKey(Family family, int index) {
  return std::string(keysOf(family).ratingPrefix) + std::to_string(index);
}

std::string lockKey(Family family, int index) {
  return std::string(keysOf(family).lockPrefix) + std::to_string(index);
}

int glyphCount(Family family) { return keysOf(family).count; }

std::optional<Family> familyOfCategory(int whichCatagory) {
  switch (whichCatagory) {
    case 1: return Family::CapitalLetter;
    case 2: return Family::SmallLetter;
    case 3: return Family::NumberLetter;
    case 4: return Family::CapitalLetterCursive;
    case 5: return Family::SmallLetterCursive;
    default: return std::nullopt;
  }
}

bool isUnlocked(const engine::KeyValueStore& store, Family family, int index) {
  return store.getString(lockKey(family, index)) == kUnlocked;
}

// Each step is one transaction, its flag included: a kill part-way leaves the step out
// entirely (and the next launch runs it again), never a flag without its keys.
void seedFirstRun(engine::KeyValueStore& store) {
  if (store.getBool(kFirstRunFlag)) return;
  store.setBool(kFirstRunFlag, true);
  for (int i = 0; i < 26; ++i) {
    for (Family f : {Family::CapitalLetter, Family::SmallLetter}) {
      store.setString(ratingKey(f, i), "0");
      store.setString(lockKey(f, i), "0");
    }
    if (i <= 10) {
      store.setString(ratingKey(Family::NumberLetter, i), "0");
      store.setString(lockKey(Family::NumberLetter, i), "0");
    }
  }
  for (Family f : {Family::CapitalLetter, Family::SmallLetter, Family::NumberLetter})
    store.setString(lockKey(f, 0), kUnlocked);
  store.flush();
}

void seedSecondRun(engine::KeyValueStore& store) {
  if (store.getBool(kSecondRunFlag)) return;
  store.setBool(kSecondRunFlag, true);
  for (int i = 0; i < 26; ++i)
    for (Family f : {Family::CapitalLetterCursive, Family::SmallLetterCursive}) {
      store.setString(ratingKey(f, i), "0");
      store.setString(lockKey(f, i), "0");
    }
  for (Family f : {Family::CapitalLetterCursive, Family::SmallLetterCursive})
    store.setString(lockKey(f, 0), kUnlocked);
  store.flush();
}

void seedProgress(engine::KeyValueStore& store) {
  seedFirstRun(store);
  seedSecondRun(store);
}

}  // namespace shell
