#pragma once
// A whole number from the environment (a run's length, seed or time budget), or the fallback
// where it is unset or empty.
#include <cstdlib>

namespace game_test {

inline long envNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atol(v) : fallback;
}

}  // namespace game_test
