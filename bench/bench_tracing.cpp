// Tracing-board costs on the GL renderer (EGL surfaceless): one painted move, the checkpoint
// test of one move, a frame before and after many stamps, and entering a board. The move and
// the checkpoint test also run on the null renderer, which batches and counts as GL does: the
// game's own cost, comparable across processors (the ARM builds have no GL under emulation).
// Run with TRACEGAME_ASSETS pointing at the staged assets (build/assets).
#include <benchmark/benchmark.h>


#include "platform/scene/director.h"
#include "tracing_board.h"

namespace {

using Board = bench::TracingBoard;
using bench::Drawing;
using engine::Director;

// A move of 100 points over the board: 100 stamps into the canvas.
void BM_PaintMoveOf100Points(benchmark::State& state, Drawing drawing) {
  Board board(13, drawing);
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
BENCHMARK_CAPTURE(BM_PaintMoveOf100Points, gl, Drawing::Gl);
BENCHMARK_CAPTURE(BM_PaintMoveOf100Points, null, Drawing::Null);

// The checkpoint test of one move that hits nothing, on the glyph with the most checkpoints.
void BM_CheckpointTestOfOneMove(benchmark::State& state, Drawing drawing) {
  Board board(13, drawing);  // M: 12 checkpoints
  if (!board.ok()) return state.SkipWithError("no GL context or board");
  TracingScene* s = board.scene();
  const engine::Point away{700, 200};
  for (auto _ : state) {
    s->checkpointTest(away);
    benchmark::DoNotOptimize(s->hitCount());
  }
}
BENCHMARK_CAPTURE(BM_CheckpointTestOfOneMove, gl, Drawing::Gl);
BENCHMARK_CAPTURE(BM_CheckpointTestOfOneMove, null, Drawing::Null);

// One frame of the board after 0 or 10,000 stamps: the canvas is drawn as one texture.
void BM_FrameAfterStamps(benchmark::State& state) {
  Board board(2);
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
  Board board(1);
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
