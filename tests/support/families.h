#pragma once
// The family table's entry of a data-file id, for tests: an id the table lacks ends the test
// program rather than standing in for another family.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "shell/family.h"

namespace game_test {

inline const shell::FamilyDescription& family(std::string_view id) {
  if (const auto* found = shell::familyNamed(id)) return *found;
  std::fprintf(stderr, "no family \"%.*s\" in the family table\n", int(id.size()), id.data());
  std::abort();
}

}  // namespace game_test
