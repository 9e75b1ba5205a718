#pragma once
// The OpenGL ES 2.0 renderer. It works on whatever GLES2 context is current when it is made
// (an SDL2 window's, the Android host's, or an EglHeadlessContext) and must be used on that
// context's thread.
#include <memory>

#include "platform/render/renderer.h"

namespace engine {

struct GlRendererOptions {
  // Render the screen frame into a framebuffer of the viewport's size that the renderer owns,
  // for contexts with no default framebuffer (EglHeadlessContext). readFrame reads it back.
  bool offscreenScreen = false;
  // The host binds the framebuffer each frame goes to before the frame (a swap chain it keeps
  // itself); otherwise the one bound when the renderer is made (or its context restored) holds.
  bool framebufferPerFrame = false;
};

// None, with a log line, when the shader cannot be built on the current context.
std::unique_ptr<Renderer> makeGlRenderer(const GlRendererOptions& options);
std::unique_ptr<Renderer> makeGlRenderer();

}  // namespace engine
