#include "shell/family.h"

namespace shell {

std::optional<int> StarRule::ratingFor(int inOrderCount) const {
  if (inOrderCount < 0 || inOrderCount > highest) return std::nullopt;
  std::optional<int> rating;
  for (int r = 0; r < int(lowest.size()); ++r)
    if (lowest[r] && *lowest[r] <= inOrderCount) rating = r;
  return rating;
}

std::vector<const FamilyDescription*> familiesOffered(GameSettings::Letters runLetters) {
  std::vector<const FamilyDescription*> offered;
  for (bool ofLetters : {true, false})
    for (const FamilyDescription& family : families())
      if (family.category > 0 && family.hasBoard() && family.offeredWith(runLetters) &&
          family.letters.has_value() == ofLetters)
        offered.push_back(&family);
  return offered;
}

const FamilyDescription* familyOfCategory(int whichCatagory) {
  if (whichCatagory <= 0) return nullptr;
  for (const FamilyDescription& family : families())
    if (family.category == whichCatagory) return &family;
  return nullptr;
}

const FamilyDescription* familyNamed(std::string_view id) {
  for (const FamilyDescription& family : families())
    if (id == family.id) return &family;
  return nullptr;
}

}  // namespace shell
