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

  // Ends a frame as a host does: a swap of a window surface hands the driver the frame's
  // commands. Without it Mesa keeps queueing every frame's commands and memory grows with
  // play. The surfaceless context has no surface to swap, so this is the flush a swap
  // implies.
  void endFrame();
  // How frames end, for figures that must say what they measured.
  static constexpr const char* kFrameEnd = "glFlush (a surfaceless context has no surface to swap)";

 private:
  EglHeadlessContext() = default;
  bool createContext();
  void destroyContext();

  void* display_ = nullptr;  // EGLDisplay
  void* config_ = nullptr;   // EGLConfig
  void* context_ = nullptr;  // EGLContext
};

}  // namespace engine
