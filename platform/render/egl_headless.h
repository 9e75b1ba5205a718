#pragma once
// An OpenGL ES 2.0 context with no window and no surface (EGL surfaceless, Mesa), made current
// on the creating thread. There is no default framebuffer: render the screen frame into an
// offscreen framebuffer (GlRendererOptions::offscreenScreen).
#include <memory>

namespace engine {

class EglHeadlessContext {
 public:
  // None, with a log line, when EGL, the surfaceless platform or GLES 2 is unavailable.
  static std::unique_ptr<EglHeadlessContext> create();
  ~EglHeadlessContext();
  EglHeadlessContext(const EglHeadlessContext&) = delete;
  EglHeadlessContext& operator=(const EglHeadlessContext&) = delete;

  // Destroys the context (every GL object in it goes) and makes a fresh one current, as a
  // device does when it loses the GL context. False, with a log line, if that fails.
  bool recreate();
  bool makeCurrent();

  // Ends a frame as a host's swap does: the frame's commands go to the driver, and the call
  // waits while the frame before this one is still being drawn (two frames in flight, as a
  // double-buffered window allows). Without it Mesa queues every frame's commands, and with a
  // flush alone it queues as many frames as the rasteriser falls behind: memory grows with
  // play either way. The surfaceless context has no surface to swap, so this is done with an
  // EGL fence, or glFinish where there are no fences.
  void endFrame();
  // How frames end, for figures that must say what they measured.
  const char* frameEnd() const;

 private:
  EglHeadlessContext() = default;
  bool createContext();
  void destroyContext();

  void* display_ = nullptr;  // EGLDisplay
  void* config_ = nullptr;   // EGLConfig
  void* context_ = nullptr;  // EGLContext
  // EGL_KHR_fence_sync's entry points, when the display has them.
  using Proc = void (*)();
  Proc createSync_ = nullptr, clientWaitSync_ = nullptr, destroySync_ = nullptr;
  void* lastFrame_ = nullptr;  // EGLSyncKHR: the fence of the frame before, until it is passed
};

}  // namespace engine
