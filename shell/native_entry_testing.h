#pragma once
// Test-only: forgets the process's application object and the run's settings so that a test
// can launch the game again in the same process (after resetting the director and the GL
// view), and sets the settings of a run that a test builds without launching. Never called
// by a host.
#include "shell/game_settings.h"

namespace shell {

void resetLaunchForTests();
void setGameSettingsForTests(const GameSettings& settings);

}  // namespace shell
