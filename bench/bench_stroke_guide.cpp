// What the stroke guide adds to a frame of the board: the same board of capital A with the
// guide on its way (star and a full trail) and with the guide turned off, on the null renderer
// and on GL (EGL surfaceless). Compare the pairs: drawCallsPerFrame and the CPU time per frame.
// A GL frame ends with glFinish, so that one frame's work is not left queued for the next.
// Run with TRACEGAME_ASSETS pointing at the staged assets (build/assets).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdlib>
#include <memory>

#include "platform/app/host_input.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/render/egl_headless.h"
#include "platform/render/gl_renderer.h"
#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "platform/store/key_value_store.h"
#include "shell/device_profile.h"
#include "shell/game_globals.h"
#include "shell/native_entry_testing.h"
#include "tracing/stroke_guide.h"
#include "tracing/tracing_scene.h"

namespace {

using engine::Director;

std::filesystem::path assetRoot() {
  const char* env = std::getenv("TRACEGAME_ASSETS");
  return env && *env ? std::filesystem::path(env) : std::filesystem::path("build/assets");
}

// A fresh engine with a 1024 x 768 window and the board of capital A.
class Board {
 public:
  Board(bool gl, bool guide) {
    auto& d = Director::shared();
    d.reset();
    engine::GLView::shared().reset();
    shell::resetGameGlobals();
    shell::setGameSettingsForTests({.strokeGuide = guide});
    engine::setLogToStderr(false);
    std::unique_ptr<engine::Renderer> renderer;
    if (gl) {
      context_ = engine::EglHeadlessContext::create();
      if (!context_) return;
      renderer = engine::makeGlRenderer(engine::GlRendererOptions{.offscreenScreen = true});
    } else {
      renderer = engine::makeNullRenderer();
    }
    if (!renderer) return;
    d.setRenderer(std::move(renderer));
    d.setAssetRoot(assetRoot());
    d.setAudio(std::make_unique<engine::Audio>(std::make_unique<engine::RecordingAudio>(), d.assets()));
    d.setStore(engine::KeyValueStore::openInMemory());
    auto& view = engine::GLView::shared();
    view.setFrameSize(1024, 768);
    view.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    d.setView(&view);
    shell::applyScreenClass(shell::classifyWindow(1024, 768));
    alphabetCNT = 1;
    d.runWithScene(DrawCapitalA::scene());
    frame();
    scene_ = dynamic_cast<TracingScene*>(d.runningScene()->getChildren().front().get());
  }
  ~Board() {
    Director::shared().reset();
    engine::ReleasePool::shared().drain();
    shell::setGameSettingsForTests({});
  }
  bool ok() const { return scene_ != nullptr; }
  TracingScene* scene() const { return scene_; }
  static void frame() { engine::host::frame(1.0 / 60); }

 private:
  std::unique_ptr<engine::EglHeadlessContext> context_;
  TracingScene* scene_ = nullptr;
};

// One frame of the board; with the guide, it is travelling along A's strokes with its trail.
void BM_BoardFrame(benchmark::State& state) {
  const bool gl = state.range(0) != 0, withGuide = state.range(1) != 0;
  Board board(gl, withGuide);
  if (!board.ok()) return state.SkipWithError("no GL context or board");
  tracing::StrokeGuide* guide = board.scene()->strokeGuide;
  if (withGuide != (guide != nullptr)) return state.SkipWithError("the run setting was not followed");
  auto setOff = [&] {
    guide->showAllStrokes();
    for (int i = 0; i < 40; ++i) Board::frame();  // a full trail behind the star
  };
  if (guide) setOff();
  auto& stats = Director::shared().renderer().stats();
  uint64_t calls = 0, frames = 0;
  for (auto _ : state) {
    if (guide && !guide->strokeShown()) {
      state.PauseTiming();
      setOff();
      state.ResumeTiming();
    }
    const uint64_t before = stats.drawCalls;
    Board::frame();
    if (gl) glFinish();
    calls += stats.drawCalls - before;
    ++frames;
  }
  state.counters["drawCallsPerFrame"] = double(calls) / double(frames);
  if (guide) state.counters["trailDots"] = guide->visibleTrailDots();
}
BENCHMARK(BM_BoardFrame)->ArgNames({"gl", "guide"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
