// Linked into every test program: where the staged assets, the sources and the built programs
// are, and a silent audio driver, unless the caller's environment says otherwise.
#include <cstdlib>

namespace {
const bool kEnvironmentSet = [] {
  setenv("TRACEGAME_ASSETS", TRACEGAME_TEST_ASSETS, 0);
  setenv("TRACEGAME_SOURCE_DIR", TRACEGAME_TEST_SOURCE_DIR, 0);
  setenv("TRACEGAME_BIN_DIR", TRACEGAME_TEST_BIN_DIR, 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
