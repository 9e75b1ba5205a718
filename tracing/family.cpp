#include "tracing/family.h"

namespace tracing {

std::optional<int> StarRule::ratingFor(int inOrderCount) const {
  if (inOrderCount < 0 || inOrderCount > highest) return std::nullopt;
  std::optional<int> rating;
  for (int r = 0; r < int(lowest.size()); ++r)
    if (lowest[r] && *lowest[r] <= inOrderCount) rating = r;
  return rating;
}

}  // namespace tracing
