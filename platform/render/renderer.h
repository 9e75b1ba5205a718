#pragma once
// The drawing back end. Nodes turn themselves into textured quads; the renderer batches
// consecutive quads of one texture and one blend state into one draw call, leaves out quads
// that cannot change a pixel, and can leave out a whole screen frame that shows what the last
// one showed.
// Implementations: NullRenderer (no pixels, for logic tests) and GlRenderer (OpenGL ES 2.0).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/base/geometry.h"
#include "platform/render/image.h"

namespace engine {

// GL enum values, usable without GL headers.
namespace gl {
constexpr uint32_t ZERO = 0;
constexpr uint32_t ONE = 1;
constexpr uint32_t SRC_COLOR = 0x0300;
constexpr uint32_t ONE_MINUS_SRC_COLOR = 0x0301;
constexpr uint32_t SRC_ALPHA = 0x0302;
constexpr uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr uint32_t DST_ALPHA = 0x0304;
constexpr uint32_t ONE_MINUS_DST_ALPHA = 0x0305;
constexpr uint32_t DST_COLOR = 0x0306;
constexpr uint32_t ONE_MINUS_DST_COLOR = 0x0307;
}  // namespace gl

struct BlendFunc {
  uint32_t src = gl::ONE;
  uint32_t dst = gl::ONE_MINUS_SRC_ALPHA;
  friend constexpr bool operator==(BlendFunc, BlendFunc) = default;
};

// A vertex in the current target's point space; colour is premultiplied (r,g,b scaled by a).
struct Vertex {
  float x, y;
  float u, v;  // v = 0 is the top row of the image
  uint8_t r, g, b, a;
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
  Vertex v[4];
};

using TextureId = uint32_t;       // 0 = none (a plain white texel: solid colour)
using RenderTargetId = uint32_t;  // 0 = none

// Produces a texture's pixels again after the GL context was lost.
using ImageSource = std::function<std::optional<Image>()>;

struct RenderStats {
  uint64_t drawCalls = 0;
  uint64_t quads = 0;
  uint64_t quadsCulled = 0;  // asked for but left out: they could not change a pixel
  uint64_t targetSwitches = 0;
  uint64_t blendedDrawCalls = 0;
  // Pixels covered by the quads drawn, counted once per quad (screen and render targets).
  uint64_t pixelsFilled = 0;
  uint64_t framesDrawn = 0;
  uint64_t framesSkipped = 0;  // screen frames left out as they showed nothing new
  uint64_t framesPartial = 0;  // screen frames drawn only where they changed
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Textures. `source` is called again to rebuild the texture when the context is restored.
  virtual TextureId createTexture(const Image& image, ImageSource source) = 0;
  virtual void destroyTexture(TextureId id) = 0;
  virtual Size textureSize(TextureId id) const = 0;
  // Pixel memory held by every texture and render target, at 4 bytes a pixel.
  virtual uint64_t textureBytes() const = 0;

  // Render targets: an RGBA8 framebuffer of w x h pixels, cleared to transparent, sampled
  // through its texture. Its pixels survive a context loss (see saveRenderTargets).
  virtual RenderTargetId createRenderTarget(int width, int height) = 0;
  virtual void destroyRenderTarget(RenderTargetId id) = 0;
  virtual TextureId renderTargetTexture(RenderTargetId id) const = 0;

  // The screen frame: viewport in pixels, projection over the design frame in points.
  virtual void beginFrame(int viewportWidth, int viewportHeight, Size designSize) = 0;
  // Where later screen frames go on a surface larger than their viewport (a letterbox): the
  // viewport's lower-left corner at (x, y) pixels of a surface of the given size, the rest of
  // the surface black. A surface of 0 x 0 (the default) is the viewport itself.
  struct ScreenPlacement {
    int surfaceWidth = 0, surfaceHeight = 0;
    int x = 0, y = 0;
  };
  virtual void placeScreen(ScreenPlacement placement) = 0;
  virtual void endFrame() = 0;

  // Drawing into a render target between begin and end, with the target's pixel space as
  // point space (origin bottom left). May be called inside or outside a frame; nests.
  virtual void beginTarget(RenderTargetId id) = 0;
  virtual void endTarget() = 0;

  // Queues one quad; flushes the batch first when the texture or the blend state changes.
  // Quads with no area, wholly transparent or wholly outside the target are dropped; on the
  // screen, so are quads wholly under an opaque one drawn later in the same frame.
  virtual void drawQuad(TextureId texture, BlendFunc blend, const Quad& quad) = 0;
  virtual void flush() = 0;

  // With this on, a screen frame whose quads, textures and render targets are those of the
  // last drawn frame draws nothing (not even its clear), and lastFrameDrawn() says so: the
  // host then keeps showing the last frame (it must not swap buffers). Off by default, for
  // hosts that swap after every frame whatever happened.
  virtual void setSkipUnchangedFrames(bool skip) = 0;
  virtual bool lastFrameDrawn() const = 0;
  // The next screen frame is drawn even if nothing changed (the host's window was exposed).
  virtual void invalidateFrame() = 0;
  // What the screen's back buffer holds when a frame starts: the frame drawn `age` frames
  // before it (1: the last one, as a swap that preserves the buffer leaves it; more, as
  // EGL_EXT_buffer_age reports) or, with 0, nothing known. Given an age, a frame is drawn only
  // where it differs from the frames since then, scissored, the same pixels as drawn whole.
  // Holds until changed; 0 by default, for hosts whose swap leaves the buffer undefined.
  virtual void setBackBufferAge(int age) = 0;
  // Told, before a screen frame's first draw call (its clear), the box of the surface the frame
  // draws, in the surface's pixels (origin bottom left): all of it for a frame drawn whole,
  // letterbox included. Not told of a frame left out. For hosts that pass it on to EGL (a damage
  // region, a swap with damage); none by default.
  using FrameDamageListener = std::function<void(const PixelBox& surfaceDamage)>;
  virtual void setFrameDamageListener(FrameDamageListener listener) = 0;

  // Pixels of the last finished frame (or of a render target), top row first, premultiplied.
  virtual std::optional<Image> readFrame() = 0;
  virtual std::optional<Image> readRenderTarget(RenderTargetId id) = 0;

  // Context loss: save every render target's pixels while the context still works (the app
  // going to the background), then, once a new context is current, rebuild every texture from
  // its source and every render target from its saved pixels.
  virtual void saveRenderTargets() = 0;
  virtual void contextLost() = 0;
  virtual void contextRestored() = 0;
  // Whether the GL objects made so far live in the context current now (a surface that changed
  // size kept its context); false when there is no such context, or nothing was made in it.
  virtual bool ownsCurrentContext() const = 0;

  const RenderStats& stats() const { return stats_; }
  void resetStats() { stats_ = {}; }

 protected:
  RenderStats stats_;
};

// Records draw calls and batches as a GL renderer would, but touches no pixels.
std::unique_ptr<Renderer> makeNullRenderer();

}  // namespace engine
