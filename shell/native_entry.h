#pragma once
// The native-initialisation entry: the host calls it with the GL surface's size in pixels
// each time its surface is created. The first call launches the game with the run's
// settings; a later one (the GL context was recreated) reloads graphics only, and a new size
// shows the launch's layout letterboxed on the new surface. Once the game has ended, the next
// call launches a new game.
#include "shell/game_settings.h"

namespace shell {

void nativeInit(int width, int height, const GameSettings& settings = {});

// A later call whose GL context is still the one the game draws in (only the surface's size
// changed): the letterbox follows the size and nothing is reloaded, so paint in progress stays.
void surfaceChanged(int width, int height);

// Drops what the ended game left (its scenes, timers, input, textures, view and selection), so
// that the next nativeInit launches afresh. Nothing when the game has not ended.
void clearEndedGame();

}  // namespace shell
