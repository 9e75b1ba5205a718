#include "shell/family.h"

#include <algorithm>

namespace shell {

std::optional<int> StarRule::ratingFor(int inOrderCount) const {
  if (inOrderCount < 0 || inOrderCount > highest) return std::nullopt;
  std::optional<int> rating;
  for (int r = 0; r < int(lowest.size()); ++r)
    if (lowest[r] && *lowest[r] <= inOrderCount) rating = r;
  return rating;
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

std::vector<const FamilyDescription*> familiesPractisable() {
  std::vector<const FamilyDescription*> all;
  for (const FamilyDescription& family : families())
    if (family.category > 0 && family.hasBoard()) all.push_back(&family);
  return all;
}

std::vector<const FamilyDescription*> familiesOffered(std::string_view model) {
  std::vector<const FamilyDescription*> offered;
  for (const FamilyDescription* family : familiesPractisable())
    if (family->offeredWith(model)) offered.push_back(family);
  // How many models offer it; every model for a family that names none.
  auto sharedBy = [](const FamilyDescription* f) {
    return f->models.empty() ? handwritingModels().size() + 1 : f->models.size();
  };
  std::stable_sort(offered.begin(), offered.end(),
                   [&](const FamilyDescription* a, const FamilyDescription* b) { return sharedBy(a) < sharedBy(b); });
  return offered;
}

}  // namespace shell
