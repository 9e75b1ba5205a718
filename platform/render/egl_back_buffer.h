#pragma once
// The back buffer of the current EGL window surface: how old its content is, and which part of
// it a frame draws. The age comes from EGL_EXT_buffer_age (or EGL_KHR_partial_update, which
// defines the same query); the part drawn goes to EGL as KHR_partial_update's damage region
// where the host swaps, or as a swap with damage where we do. Where the surface offers none of
// these, frames are drawn whole and swapped plainly, as without this.
#include <array>
#include <functional>

#include "platform/render/image.h"

namespace engine {

// The EGL calls made, as a table: EGL's own (eglCallTable) or a test's. Handles are EGL's opaque
// pointers, null for none. An empty entry point is one this EGL does not give.
struct EglCalls {
  std::function<void*()> currentDisplay;
  std::function<void*()> currentDrawSurface;
  std::function<const char*(void* display)> extensions;
  // False where the query fails.
  std::function<bool(void* display, void* surface, int* age)> queryBufferAge;
  // Rectangles as x, y, width, height in the surface's pixels, origin bottom left.
  using RectsCall = std::function<bool(void* display, void* surface, const int* rects, int count)>;
  RectsCall setDamageRegionKHR;
  RectsCall swapBuffersWithDamageKHR;
  RectsCall swapBuffersWithDamageEXT;
};
EglCalls eglCallTable();

class EglBackBuffer {
 public:
  // Who swaps the buffers after a frame: the host (GLSurfaceView), which is told the frame's
  // damage region; or the caller, through swapWithDamage.
  enum class Swapper { Host, Caller };
  EglBackBuffer(EglCalls calls, Swapper swapper);

  // The surface may be another, or its buffers new (a recreated activity, a resize): its
  // extensions are read again and nothing is assumed of what its buffers hold.
  void surfaceChanged();
  // Whether the current surface reports its back buffer's age.
  bool reportsAge();
  // Before a frame: the age to give Renderer::setBackBufferAge (0: unknown, a whole frame).
  int frameStarting();
  // Renderer::FrameDamageListener: the frame is about to draw `surfaceDamage`.
  void frameDamage(const PixelBox& surfaceDamage);
  // For the Caller: swaps, posting the frame's damage alone. False, with nothing done, where the
  // surface cannot: the caller swaps plainly.
  bool swapWithDamage();
  // After the frame: whether the buffers were swapped.
  void frameEnded(bool swapped);

 private:
  struct Offers {
    bool age = false, partialUpdate = false, swapDamageKHR = false, swapDamageEXT = false;
  };
  const Offers& offers();

  EglCalls calls_;
  Swapper swapper_;
  bool checked_ = false;
  void* display_ = nullptr;
  void* surface_ = nullptr;
  Offers offers_;
  // The latest swaps, counted back, that each showed one frame the renderer drew: an age
  // beyond them names a buffer whose content the renderer's history does not describe.
  int drawnSwaps_ = 0;
  bool ageQueried_ = false;  // this frame's, as the damage region requires first
  int damageTold_ = 0;       // this frame's
  std::array<int, 4> damage_{};
};

}  // namespace engine
