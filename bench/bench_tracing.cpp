// Tracing-board costs on the GL renderer (EGL surfaceless): one painted move, the checkpoint
// test of one move, a frame before and after many stamps, and entering a board.
// Run with TRACEGAME_ASSETS pointing at the staged assets (build/assets).
#include <benchmark/benchmark.h>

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
#include "tracing/tracing_scene.h"

namespace {

using engine::Director;

std::filesystem::path assetRoot() {
  const char* env = std::getenv("TRACEGAME_ASSETS");
  return env && *env ? std::filesystem::path(env) : std::filesystem::path("build/assets");
}

// A fresh engine on a GL context with a 1024 x 768 window, and the capital board of `glyph`.
class GlBoard {
 public:
  explicit GlBoard(int glyph) {
    context_ = engine::EglHeadlessContext::create();
    if (!context_) return;
    auto& d = Director::shared();
    d.reset();
    engine::GLView::shared().reset();
    shell::resetGameGlobals();
    engine::setLogToStderr(false);
    auto renderer = engine::makeGlRenderer(engine::GlRendererOptions{.offscreenScreen = true});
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
    alphabetCNT = glyph;
    d.runWithScene(DrawCapitalA::scene());
    frame();
    scene_ = dynamic_cast<TracingScene*>(d.runningScene()->getChildren().front().get());
  }
  ~GlBoard() {
    Director::shared().reset();
    engine::ReleasePool::shared().drain();
  }
  bool ok() const { return scene_ != nullptr; }
  TracingScene* scene() const { return scene_; }
  void frame() { engine::host::frame(1.0 / 60); }
  // Touches at view pixels; at 1024 x 768 these are design points with y flipped.
  void down(float x, float y) { send(&engine::host::touchesBegan, x, y); }
  void move(float x, float y) { send(&engine::host::touchesMoved, x, y); }

 private:
  static void send(void (*phase)(std::span<const engine::host::TouchInput>), float x, float y) {
    const engine::host::TouchInput t{0, x, y};
    phase({&t, 1});
  }
  std::unique_ptr<engine::EglHeadlessContext> context_;
  TracingScene* scene_ = nullptr;
};

// A move of 100 points over the board: 100 stamps into the canvas.
void BM_PaintMoveOf100Points(benchmark::State& state) {
  GlBoard board(13);
  if (!board.ok()) return state.SkipWithError("no GL context or board");
  auto& stats = Director::shared().renderer().stats();
  // Across the middle of the canvas, so that every stamp lands inside it and is drawn.
  board.down(400, 300);
  float x = 400;
  uint64_t calls = 0, moves = 0, stamps = 0;
  for (auto _ : state) {
    x = x == 400 ? 500 : 400;
    const uint64_t c0 = stats.drawCalls, q0 = stats.quads;
    board.move(x, 300);
    calls += stats.drawCalls - c0;
    stamps += stats.quads - q0;
    ++moves;
    if (moves % 64 == 0) {  // let a frame go by now and then, as a real finger would
      state.PauseTiming();
      board.frame();
      state.ResumeTiming();
    }
  }
  state.counters["drawCallsPerMove"] = double(calls) / double(moves);
  state.counters["stampsPerMove"] = double(stamps) / double(moves);
}
BENCHMARK(BM_PaintMoveOf100Points);

// The checkpoint test of one move that hits nothing, on the glyph with the most checkpoints.
void BM_CheckpointTestOfOneMove(benchmark::State& state) {
  GlBoard board(13);  // M: 12 checkpoints
  if (!board.ok()) return state.SkipWithError("no GL context or board");
  TracingScene* s = board.scene();
  const engine::Point away{700, 200};
  for (auto _ : state) {
    s->checkpointTest(away);
    benchmark::DoNotOptimize(s->hitCount);
  }
}
BENCHMARK(BM_CheckpointTestOfOneMove);

// One frame of the board after 0 or 10,000 stamps: the canvas is drawn as one texture.
void BM_FrameAfterStamps(benchmark::State& state) {
  GlBoard board(2);
  if (!board.ok()) return state.SkipWithError("no GL context or board");
  board.down(300, 400);
  for (int i = 0; i < state.range(0) / 100; ++i) board.move(i % 2 ? 300 : 400, 400);
  board.frame();
  auto& stats = Director::shared().renderer().stats();
  const uint64_t c0 = stats.drawCalls;
  uint64_t frames = 0;
  for (auto _ : state) {
    board.frame();
    ++frames;
  }
  state.counters["drawCallsPerFrame"] = double(stats.drawCalls - c0) / double(frames);
}
BENCHMARK(BM_FrameAfterStamps)->Arg(0)->Arg(10000);

// Building a tracing scene with its textures already loaded.
void BM_EnterTracingSceneWarm(benchmark::State& state) {
  GlBoard board(1);
  if (!board.ok()) return state.SkipWithError("no GL context or board");
  for (auto _ : state) {
    engine::Scene* scene = DrawCapitalA::scene();
    benchmark::DoNotOptimize(scene);
    state.PauseTiming();
    engine::ReleasePool::shared().drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EnterTracingSceneWarm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
