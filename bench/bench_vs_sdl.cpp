// The game's frames through its own renderer and through SDL2's (SDL_Renderer, its opengles2
// and opengl back ends, batching on), side by side in one process at 1280 x 720, every side
// presenting to a real window of its own (run it under Xvfb): the home screen, a still tracing
// board (capital A, no stroke guide) and a 100-point paint move on it.
// The game runs the real frame (director, scene, renderer, swap); SDL draws the quads that
// frame asked for as an SDL program would (sdl_frame_drawer.h), and its picture is compared
// with the game's, pixel by pixel, before anything is timed: the run fails beyond kTolerance.
// Each frame appears twice: drawn whole on both sides, and "as it runs", the game as the
// desktop window runs it (the back buffer kept across swaps, a frame drawn only where it
// changed, nothing drawn or swapped when nothing did) against SDL drawing and presenting every
// frame whole, as an SDL program does.
// Rounds alternate the order; each round is a few frames, each synced with a one-pixel
// read-back and then presented. Reported: each side's median time per frame (wall and process
// CPU, the rasteriser's threads included) and the ratio game / SDL, its median and spread.
#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/desktop/kept_back_buffer.h"
#include "platform/app/host_input.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/scene/director.h"
#include "platform/store/memory_store.h"
#include "recording_renderer.h"
#include "sdl_frame_drawer.h"
#include "shell/game_settings.h"
#include "shell/native_entry.h"

namespace bench {
namespace {

using engine::Director;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kRounds = 24;
constexpr int kFramesPerRound = 4;

std::filesystem::path assetRoot() {
  const char* env = std::getenv("TRACEGAME_ASSETS");
  return env && *env ? std::filesystem::path(env) : std::filesystem::path("build/assets");
}

// Design points of the 1024 x 768 layout to window pixels at 1280 x 720.
engine::host::TouchInput at(float x, float y) { return {0, x * kWidth / 1024.f, kHeight - y * kHeight / 768.f}; }

void frames(double seconds) {
  for (int i = 0; i < int(seconds * 60); ++i) engine::host::frame(1.0 / 60);
}

void tap(float x, float y) {
  const auto t = at(x, y);
  engine::host::touchesBegan({&t, 1});
  engine::host::touchesEnded({&t, 1});
}

// A pixel differs when one of its channels differs by more than kChannelTolerance levels; the
// run fails when more than kTolerance of the window's pixels differ. Linear sampling of the
// same texels through two shaders rounds apart by a level or two; a missing, moved or
// wrongly blended picture changes thousands of pixels.
constexpr int kChannelTolerance = 4;
constexpr double kTolerance = 0.001;
bool picturesDiffered = false;  // the process then ends with a failure

// The game, launched once for the process at 1280 x 720 in a window of its own.
class Session {
 public:
  static Session& shared() {
    static Session session;
    return session;
  }
  bool ok() const { return recorder_ != nullptr; }
  RecordingRenderer& recorder() { return *recorder_; }
  engine::Renderer& gl() { return recorder_->inner(); }
  void makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }
  void raise() {
    SDL_RaiseWindow(window_);
    SDL_PumpEvents();
  }
  // One frame of the game's, shown as the desktop window shows it.
  void present() {
    if (Director::shared().frameDrawn()) SDL_GL_SwapWindow(window_);
  }
  // As the desktop window runs (kept back buffer where the surface offers it), or whole.
  bool runAsDesktop(bool asDesktop) {
    makeCurrent();
    const bool kept = asDesktop && keepBackBufferAcrossSwaps();
    if (!kept) eglSurfaceAttrib(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), EGL_SWAP_BEHAVIOR,
                                EGL_BUFFER_DESTROYED);
    gl().setSkipUnchangedFrames(asDesktop);
    gl().setBackBufferAge(kept ? 1 : 0);
    gl().invalidateFrame();
    return kept;
  }
  void toBoard() {
    if (onBoard_) return;
    makeCurrent();
    tap(512, 534);  // the home screen's capital letters
    frames(2.6);
    tap(135, 572);  // the grid's first cell: A
    frames(2.5);
    onBoard_ = true;
  }

 private:
  Session() {
    engine::setLogToStderr(false);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window_ = SDL_CreateWindow("game", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window_) return;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return;
    SDL_GL_SetSwapInterval(0);
    auto gl = engine::makeGlRenderer();
    if (!gl) return;
    auto recorder = std::make_unique<RecordingRenderer>(std::move(gl));
    RecordingRenderer* raw = recorder.get();
    auto& d = Director::shared();
    d.setRenderer(std::move(recorder));
    d.setAssetRoot(assetRoot());
    d.setAudio(std::make_unique<engine::Audio>(std::make_unique<engine::RecordingAudio>(), d.assets()));
    d.setStore(engine::MemoryStore::create());
    shell::GameSettings settings;
    settings.strokeGuide = false;
    shell::nativeInit(kWidth, kHeight, settings);
    frames(1.2);
    recorder_ = raw;
  }
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  RecordingRenderer* recorder_ = nullptr;
  bool onBoard_ = false;
};

void syncGame() {
  uint8_t pixel[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  benchmark::DoNotOptimize(pixel);
}

struct Sample {
  double wall = 0, cpu = 0;  // seconds per frame
};

double processCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

Sample timeFrames(const std::function<void()>& frame) {
  const auto w0 = std::chrono::steady_clock::now();
  const double c0 = processCpu();
  for (int i = 0; i < kFramesPerRound; ++i) frame();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  return {wall / kFramesPerRound, (processCpu() - c0) / kFramesPerRound};
}

double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

// The share of pixels that differ beyond kChannelTolerance, and their bounding box.
struct Difference {
  double share = 1;
  int left = 0, top = 0, right = -1, bottom = -1;
};
Difference compare(const engine::Image& a, const engine::Image& b) {
  Difference d;
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return d;
  d.left = a.width;
  d.top = a.height;
  uint64_t differing = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const size_t i = (size_t(y) * a.width + x) * 4;
      bool same = true;
      for (int c = 0; c < 3; ++c) same = same && std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) <= kChannelTolerance;
      if (same) continue;
      ++differing;
      d.left = std::min(d.left, x);
      d.right = std::max(d.right, x);
      d.top = std::min(d.top, y);
      d.bottom = std::max(d.bottom, y);
    }
  d.share = double(differing) / (double(a.width) * a.height);
  return d;
}

// With TRACEGAME_BENCH_PICTURES set, both pictures of each comparison go into that folder.
void keepPictures(const std::string& name, const std::string& driver, const engine::Image& game,
                  const engine::Image& sdl) {
  const char* folder = std::getenv("TRACEGAME_BENCH_PICTURES");
  if (!folder || !*folder) return;
  const std::filesystem::path base = std::filesystem::path(folder) / name;
  if (!engine::writePng(base.string() + "-game.png", game) ||
      !engine::writePng(base.string() + "-sdl-" + driver + ".png", sdl))
    std::fprintf(stderr, "bench_vs_sdl: cannot write the pictures into %s\n", folder);
}

// Records one frame of `work` drawn whole and keeps the game's picture of it; builds each SDL
// back end's copy of the game's pictures and targets, has it draw that frame and compares;
// then alternates rounds of `work` through the game (whole, or as the desktop runs it) and of
// the recorded frame through each SDL back end, every frame presented.
void sideBySide(benchmark::State& state, const std::string& name, const std::function<void()>& work,
                bool asDesktop) {
  Session& session = Session::shared();
  if (!session.ok()) return state.SkipWithError("the game did not start in a window (run under xvfb-run)");
  session.runAsDesktop(false);
  session.recorder().mark();
  work();
  session.recorder().stop();
  const std::vector<Recorded> calls = session.recorder().calls();
  const std::optional<engine::Image> gamePicture = session.gl().readFrame();
  session.present();
  if (!gamePicture) return state.SkipWithError("the game's frame could not be read back");

  std::vector<std::unique_ptr<SdlFrameDrawer>> sdl;
  for (const char* driver : {"opengles2", "opengl"}) {
    auto drawer = std::make_unique<SdlFrameDrawer>(driver, kWidth, kHeight, session.recorder());
    if (!drawer->ok()) {
      engine::log("bench: no SDL %s renderer here", driver);
      continue;
    }
    drawer->draw(calls);
    const engine::Image sdlPicture = drawer->readWindow();
    const Difference d = compare(*gamePicture, sdlPicture);
    keepPictures(name, driver, *gamePicture, sdlPicture);
    drawer->finishAndPresent();
    state.counters[std::string("differ_") + driver] = d.share;
    if (d.share > kTolerance) {
      const std::string why = std::string("SDL ") + driver + " draws another picture: " +
                              std::to_string(d.share * 100) + " % of the pixels differ, in x " +
                              std::to_string(d.left) + ".." + std::to_string(d.right) + ", y " +
                              std::to_string(d.top) + ".." + std::to_string(d.bottom);
      picturesDiffered = true;
      return state.SkipWithError(why.c_str());
    }
    sdl.push_back(std::move(drawer));
  }
  if (sdl.empty()) return state.SkipWithError("no SDL GL renderer");

  const bool kept = session.runAsDesktop(asDesktop);
  session.makeCurrent();
  work();
  session.present();
  auto& stats = session.gl().stats();
  std::vector<Sample> game;
  std::vector<std::vector<Sample>> others(sdl.size());
  uint64_t drawCalls = 0, pixels = 0, quads = 0, swaps = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const bool gameFirst = round % 2 == 0;
      auto runGame = [&] {
        session.makeCurrent();
        session.raise();
        const auto before = stats;
        game.push_back(timeFrames([&] {
          work();
          syncGame();
          swaps += Director::shared().frameDrawn();
          session.present();
        }));
        drawCalls += stats.drawCalls - before.drawCalls;
        pixels += stats.pixelsFilled - before.pixelsFilled;
        quads += stats.quads - before.quads;
      };
      if (gameFirst) runGame();
      for (size_t k = 0; k < sdl.size(); ++k) {
        const size_t i = gameFirst ? k : sdl.size() - 1 - k;
        sdl[i]->raise();
        others[i].push_back(timeFrames([&] {
          sdl[i]->draw(calls);
          sdl[i]->finishAndPresent();
        }));
      }
      if (!gameFirst) runGame();
    }
  }
  session.makeCurrent();
  auto column = [](const std::vector<Sample>& v, bool wall) {
    std::vector<double> out;
    for (const Sample& s : v) out.push_back(wall ? s.wall : s.cpu);
    return out;
  };
  const double frames = double(game.size()) * kFramesPerRound;
  state.counters["game_us"] = quantile(column(game, true), 0.5) * 1e6;
  state.counters["game_cpu_us"] = quantile(column(game, false), 0.5) * 1e6;
  state.counters["drawCalls"] = double(drawCalls) / frames;
  state.counters["quads"] = double(quads) / frames;
  state.counters["screens"] = double(pixels) / frames / (kWidth * kHeight);
  state.counters["swaps"] = double(swaps) / frames;
  state.counters["kept_back_buffer"] = kept;
  const auto& counts = sdl.front()->counts();
  const double sdlFrames = double(counts.copies + counts.turnedCopies + counts.fills + counts.geometry);
  if (sdlFrames > 0) state.counters["sdl_geometry_share"] = double(counts.geometry) / sdlFrames;
  for (size_t i = 0; i < sdl.size(); ++i) {
    const std::string name = sdl[i]->driver();
    state.counters[name + "_us"] = quantile(column(others[i], true), 0.5) * 1e6;
    state.counters[name + "_cpu_us"] = quantile(column(others[i], false), 0.5) * 1e6;
    for (bool wall : {true, false}) {
      std::vector<double> ratios;
      for (size_t r = 0; r < game.size(); ++r)
        ratios.push_back(wall ? game[r].wall / others[i][r].wall : game[r].cpu / others[i][r].cpu);
      const std::string key = std::string("ratio_") + (wall ? "" : "cpu_") + name;
      state.counters[key] = quantile(ratios, 0.5);
      state.counters[key + "_p25"] = quantile(ratios, 0.25);
      state.counters[key + "_p75"] = quantile(ratios, 0.75);
    }
  }
  sdl.clear();
  session.runAsDesktop(false);
}

void homeFrames(benchmark::State& state, bool asDesktop) {
  sideBySide(state, "home", [] { engine::host::frame(1.0 / 60); }, asDesktop);
}
void BM_HomeFrame(benchmark::State& state) { homeFrames(state, false); }
// The pulsing button and the readout redrawn alone, the rest kept.
void BM_HomeFrameAsItRuns(benchmark::State& state) { homeFrames(state, true); }

void stillBoard(benchmark::State& state, bool asDesktop) {
  if (Session::shared().ok()) Session::shared().toBoard();
  sideBySide(state, "still-board", [] { engine::host::frame(1.0 / 60); }, asDesktop);
}
void BM_StillTracingFrame(benchmark::State& state) { stillBoard(state, false); }
void BM_StillTracingFrameAsItRuns(benchmark::State& state) { stillBoard(state, true); }

// 100 design points of stroke in one move, back and forth across the board's upper right (no
// checkpoint there), and the frame that shows it.
void paintMoves(benchmark::State& state, bool asDesktop) {
  Session& session = Session::shared();
  if (session.ok()) {
    session.toBoard();
    const auto t = at(620, 600);
    engine::host::touchesBegan({&t, 1});
  }
  bool right = true;
  sideBySide(state, "paint-move", [&] {
    const auto t = at(right ? 720.f : 620.f, 600);
    right = !right;
    engine::host::touchesMoved({&t, 1});
    engine::host::frame(1.0 / 60);
  }, asDesktop);
  if (session.ok()) {
    const auto t = at(620, 600);
    engine::host::touchesEnded({&t, 1});
  }
}
void BM_PaintMove100Points(benchmark::State& state) { paintMoves(state, false); }
// The frame drawn only where the new paint shows.
void BM_PaintMove100PointsAsItRuns(benchmark::State& state) { paintMoves(state, true); }

BENCHMARK(BM_HomeFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeFrameAsItRuns)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillTracingFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillTracingFrameAsItRuns)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintMove100Points)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintMove100PointsAsItRuns)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  // Real windows: GLES through EGL, as the desktop window makes them.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_vs_sdl: no window system (%s); run it under xvfb-run\n", SDL_GetError());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return bench::picturesDiffered ? 1 : 0;
}
