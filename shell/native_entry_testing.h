#pragma once
// Test-only: forgets the process's application object so that a test can launch the game
// again in the same process (after resetting the director and the GL view). Never called by
// a host.
namespace shell {

void resetLaunchForTests();

}  // namespace shell
