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

void writeFlushed(engine::KeyValueStore& store, std::string_view key, std::string_view value) {
  store.setString(key, value);
  store.flush();
}

void writeFlagFlushed(engine::KeyValueStore& store, std::string_view key) {
  store.setBool(key, true);
  store.flush();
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
    default: return std::nullopt;
  }
}

bool isUnlocked(const engine::KeyValueStore& store, Family family, int index) {
  return store.getString(lockKey(family, index)) == kUnlocked;
}

void seedFirstRun(engine::KeyValueStore& store) {
  if (store.getBool(kFirstRunFlag)) return;
  writeFlagFlushed(store, kFirstRunFlag);
  for (int i = 0; i < 26; ++i) {
    for (Family f : {Family::CapitalLetter, Family::SmallLetter}) {
      writeFlushed(store, ratingKey(f, i), "0");
      writeFlushed(store, lockKey(f, i), "0");
    }
    if (i <= 10) {
      writeFlushed(store, ratingKey(Family::NumberLetter, i), "0");
      writeFlushed(store, lockKey(Family::NumberLetter, i), "0");
    }
  }
  for (Family f : {Family::CapitalLetter, Family::SmallLetter, Family::NumberLetter})
    writeFlushed(store, lockKey(f, 0), kUnlocked);
}

void seedSecondRun(engine::KeyValueStore& store) {
  if (store.getBool(kSecondRunFlag)) return;
  writeFlagFlushed(store, kSecondRunFlag);
  for (int i = 0; i < 26; ++i)
    for (Family f : {Family::CapitalLetterCursive, Family::SmallLetterCursive}) {
      writeFlushed(store, ratingKey(f, i), "0");
      writeFlushed(store, lockKey(f, i), "0");
    }
  for (Family f : {Family::CapitalLetterCursive, Family::SmallLetterCursive})
    writeFlushed(store, lockKey(f, 0), kUnlocked);
}

void seedProgress(engine::KeyValueStore& store) {
  seedFirstRun(store);
  seedSecondRun(store);
}

}  // namespace shell
