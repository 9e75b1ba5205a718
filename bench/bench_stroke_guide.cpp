// What the stroke guide adds to a frame of the board: the same board of capital A with the
// guide on its way (star and a full trail) and with the guide turned off, on the null renderer
// and on GL (EGL surfaceless). Compare the pairs: drawCallsPerFrame and the CPU time per frame.
// A GL frame ends with glFinish, so that one frame's work is not left queued for the next.
// Run with TRACEGAME_ASSETS pointing at the staged assets (build/assets).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include "platform/scene/director.h"
#include "tracing/stroke_guide.h"
#include "tracing_board.h"

namespace {

using engine::Director;

// One frame of the board; with the guide, it is travelling along A's strokes with its trail.
void BM_BoardFrame(benchmark::State& state) {
  const bool gl = state.range(0) != 0, withGuide = state.range(1) != 0;
  bench::TracingBoard board(1, gl ? bench::Drawing::Gl : bench::Drawing::Null, {.strokeGuide = withGuide});
  if (!board.ok()) return state.SkipWithError("no GL context or board");
  tracing::StrokeGuide* guide = board.scene()->strokeGuide();
  if (withGuide != (guide != nullptr)) return state.SkipWithError("the run setting was not followed");
  auto setOff = [&] {
    guide->showAllStrokes();
    for (int i = 0; i < 40; ++i) bench::TracingBoard::frame();  // a full trail behind the star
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
    bench::TracingBoard::frame();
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
