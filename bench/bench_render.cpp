// Renderer-level costs: draw calls of a typical frame, and one painted stroke into a canvas.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "platform/render/egl_headless.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/renderer.h"

namespace engine {
namespace {

// Source factor ONE takes colours as already multiplied by their alpha; at full alpha the
// destination's share is zero.
constexpr BlendFunc kNormal{gl::ONE, gl::ONE_MINUS_SRC_ALPHA};

// Fills all four channels with the shade, then sets each fourth byte, the alpha, to 255. Widening
// w first makes the size product a size_t.
Image solid(int w, int h, uint8_t shade) {
  Image image;
  image.width = w;
  image.height = h;
  image.pixels.assign(size_t(w) * h * 4, shade);
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

// A sprite's quad: centred at (x, y), rotated by `degrees`, tinted.
Quad spriteQuad(float x, float y, float w, float h, float degrees, Color4B c) {
  const float rad = degrees * 3.14159265f / 180.f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  // Rotates an offset from the centre, then adds the centre: at 90 degrees the offset (24, 0)
  // lands at (x, y + 24).
  auto corner = [&](float dx, float dy, float u, float v) {
    return Vertex{x + dx * cs - dy * sn, y + dx * sn + dy * cs, u, v, c.r, c.g, c.b, c.a};
  };
  const float hw = w / 2, hh = h / 2;
  // Two corners at -hh come first, then two at +hh. The v coordinate falls from 1 to 0 between
  // them, so the v = 0 edge of the image lies at +hh.
  return Quad{{corner(-hw, -hh, 0, 1), corner(hw, -hh, 1, 1), corner(-hw, hh, 0, 0), corner(hw, hh, 1, 0)}};
}

// Members are destroyed in reverse order, so the renderer goes while its context still exists.
// Keep the context declared first.
struct Backend {
  std::unique_ptr<EglHeadlessContext> context;
  std::unique_ptr<Renderer> renderer;
};

// When no GL context can be created the renderer stays null, and the benchmarks test for that and
// skip.
Backend makeBackend(bool gl) {
  Backend b;
  if (gl) {
    b.context = EglHeadlessContext::create();
    if (b.context) b.renderer = makeGlRenderer(GlRendererOptions{.offscreenScreen = true});
  } else {
    b.renderer = makeNullRenderer();
  }
  return b;
}

// 40 sprites over 4 textures, in runs of one texture (a screen of buttons and pencils).
void BM_FrameOf40SpritesOver4Textures(benchmark::State& state) {
  Backend b = makeBackend(state.range(0) != 0);
  if (!b.renderer) {
    state.SkipWithError("no GL context");
    return;
  }
  TextureId textures[4];
  for (int t = 0; t < 4; ++t) textures[t] = b.renderer->createTexture(solid(64, 64, uint8_t(60 * t)), {});
  uint64_t frames = 0;
  // Zeroed after the setup, so the average below covers the loop's frames alone.
  b.renderer->resetStats();
  for (auto _ : state) {
    b.renderer->beginFrame(1024, 768, {1024, 768});
    // Sprites 0 to 9 share the first texture and 30 to 39 the last, so the texture changes three
    // times within a frame. Centres run from x = 40 to 976, which keeps each sprite inside the
    // 1024-wide screen.
    for (int i = 0; i < 40; ++i)
      b.renderer->drawQuad(textures[i / 10], kNormal,
                           spriteQuad(float(40 + 24 * i), 300, 64, 64, 0, {255, 255, 255, 255}));
    b.renderer->endFrame();
    ++frames;
  }
  state.counters["drawCalls/frame"] = double(b.renderer->stats().drawCalls) / double(frames);
}
BENCHMARK(BM_FrameOf40SpritesOver4Textures)->ArgName("gl")->Arg(0)->Arg(1);

// A 100-point stroke: the brush repositioned and rotated per stamp, into a 475 x 420 canvas.
void BM_BrushStroke100Stamps(benchmark::State& state) {
  Backend b = makeBackend(state.range(0) != 0);
  if (!b.renderer) {
    state.SkipWithError("no GL context");
    return;
  }
  TextureId brush = b.renderer->createTexture(solid(32, 32, 200), {});
  // One canvas serves the whole run, and strokes pile up on it without a clear in between.
  RenderTargetId canvas = b.renderer->createRenderTarget(475, 420);
  const Color4B colour{100, 173, 69, 255};
  uint64_t strokes = 0;
  b.renderer->resetStats();
  for (auto _ : state) {
    b.renderer->beginTarget(canvas);
    // Stamps run from (100, 200) to (199, 249.5). A 48-unit square reaches about 34 from its
    // centre at any angle, so each stays inside the canvas. The random angle and its sine and
    // cosine are part of the measured time.
    for (int i = 0; i < 100; ++i)
      b.renderer->drawQuad(brush, kNormal,
                           spriteQuad(100.f + float(i), 200.f + float(i) * 0.5f, 48, 48,
                                      float(std::rand() % 360), colour));
    b.renderer->endTarget();
    ++strokes;
  }
  state.counters["drawCalls/stroke"] = double(b.renderer->stats().drawCalls) / double(strokes);
}
BENCHMARK(BM_BrushStroke100Stamps)->ArgName("gl")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
