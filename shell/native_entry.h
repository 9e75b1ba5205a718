#pragma once
// The native-initialisation entry: the host calls it with the GL surface's size in pixels
// each time its surface is created. The first call launches the game with the run's
// settings; a later one (the GL context was recreated) reloads graphics only.
#include "shell/game_settings.h"

namespace shell {

void nativeInit(int width, int height, const GameSettings& settings = {});

}  // namespace shell
