#pragma once
// What every host (Android through JNI, the desktop window, the headless player) forwards to
// the engine. All calls come on the thread that drives the engine's frames.
#include <span>

namespace engine::host {

struct TouchInput {
  int id = 0;
  float x = 0.f;  // view pixels, origin top left
  float y = 0.f;
};

void touchesBegan(std::span<const TouchInput> touches);
void touchesMoved(std::span<const TouchInput> touches);
void touchesEnded(std::span<const TouchInput> touches);
void touchesCancelled(std::span<const TouchInput> touches);
void backKey();

// One frame: timers and actions advance by dtSeconds (clamped), then the scene is drawn.
void frame(double dtSeconds);

// The app goes to the background / comes back: render targets are saved while the context
// still works, then the application's own handlers run.
void enterBackground();
void enterForeground();

// The system is short of memory: textures that nothing on the screen shows are released (they
// load again from their assets when needed).
void lowMemory();

}  // namespace engine::host
