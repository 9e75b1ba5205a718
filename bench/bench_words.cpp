// A word board next to a single-glyph board: building one (layout, pictures, mask, checkpoints)
// and a tracing frame on it (a finger move that paints and is tested, then the frame drawn).
// Run with TRACEGAME_ASSETS pointing at the staged assets (build/assets).
#include <benchmark/benchmark.h>

#include "tracing_board.h"
#include "words/word_board.h"

namespace {

using bench::Drawing;
using bench::TracingBoard;
using engine::Director;

constexpr const char* kTwelve = "Caterpillars";

// Building a board with its pictures already loaded, as a child opening it a second time.
void BM_OpenGlyphBoard(benchmark::State& state) {
  TracingBoard board(1);
  if (!board.ok()) return state.SkipWithError("no GL context or board");
  for (auto _ : state) {
    engine::Scene* scene = DrawCapitalA::scene();
    benchmark::DoNotOptimize(scene);
    state.PauseTiming();
    engine::ReleasePool::shared().drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenGlyphBoard)->Unit(benchmark::kMillisecond);

void BM_OpenTwelveLetterWordBoard(benchmark::State& state) {
  TracingBoard board(1);
  if (!board.ok()) return state.SkipWithError("no GL context or board");
  // Its letters' pictures loaded once, as the glyph board's are.
  Director::shared().replaceScene(words::wordBoardScene(kTwelve));
  TracingBoard::frame();
  for (auto _ : state) {
    engine::Scene* scene = words::wordBoardScene(kTwelve);
    benchmark::DoNotOptimize(scene);
    state.PauseTiming();
    engine::ReleasePool::shared().drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenTwelveLetterWordBoard)->Unit(benchmark::kMillisecond);

// One move of a finger across the board's paint (20 points long) and the frame after it.
void tracingFrames(benchmark::State& state, TracingBoard& board, float y) {
  board.down(500, y);
  bool right = false;
  for (auto _ : state) {
    board.move(right ? 520.f : 500.f, y);
    right = !right;
    TracingBoard::frame();
  }
}

void BM_TracingFrameOnGlyphBoard(benchmark::State& state) {
  TracingBoard board(1);
  if (!board.ok()) return state.SkipWithError("no GL context or board");
  tracingFrames(state, board, 300);
}
BENCHMARK(BM_TracingFrameOnGlyphBoard)->Unit(benchmark::kMicrosecond);

void BM_TracingFrameOnTwelveLetterWordBoard(benchmark::State& state) {
  TracingBoard board(1);
  if (!board.ok()) return state.SkipWithError("no GL context or board");
  Director::shared().replaceScene(words::wordBoardScene(kTwelve));
  for (int i = 0; i < 3; ++i) TracingBoard::frame();
  tracingFrames(state, board, 300);
}
BENCHMARK(BM_TracingFrameOnTwelveLetterWordBoard)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
