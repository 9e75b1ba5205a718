// The game's frames through its own renderer and through SDL2's (SDL_Renderer, its opengles2
// and opengl back ends, batching on), side by side in one process at 1280 x 720: the home
// screen (drawn whole, and only where it changed), a still tracing board (capital A, no stroke
// guide) and a 100-point paint move on it (drawn whole, and only where the paint shows).
// The game's renderer runs the real frame (director, scene, renderer); SDL replays the quads
// that frame asked for, quad for quad, its runs of one texture and blend as one geometry call.
// Rounds alternate the order; each round is a few frames, each synced with a one-pixel
// read-back. Reported: each renderer's median time per frame (wall and process CPU, the
// rasteriser's threads included) and the ratio game / SDL, its median and its spread.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/host_input.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/render/egl_headless.h"
#include "platform/render/gl_renderer.h"
#include "platform/scene/director.h"
#include "platform/store/memory_store.h"
#include "recording_renderer.h"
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

SDL_BlendFactor sdlFactor(uint32_t f) {
  namespace gl = engine::gl;
  switch (f) {
    case gl::ZERO: return SDL_BLENDFACTOR_ZERO;
    case gl::ONE: return SDL_BLENDFACTOR_ONE;
    case gl::SRC_COLOR: return SDL_BLENDFACTOR_SRC_COLOR;
    case gl::ONE_MINUS_SRC_COLOR: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case gl::SRC_ALPHA: return SDL_BLENDFACTOR_SRC_ALPHA;
    case gl::ONE_MINUS_SRC_ALPHA: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case gl::DST_COLOR: return SDL_BLENDFACTOR_DST_COLOR;
    case gl::ONE_MINUS_DST_COLOR: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    case gl::DST_ALPHA: return SDL_BLENDFACTOR_DST_ALPHA;
    default: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
  }
}

// One SDL renderer on its own hidden window, holding the game's pictures and render targets.
class SdlReplay {
 public:
  SdlReplay(const char* driver, const RecordingRenderer& game) : driver_(driver) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    window_ = SDL_CreateWindow(driver, 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) return;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) return;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || std::string(info.name) != driver) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      return;
    }
    context_ = SDL_GL_GetCurrentContext();
    for (const auto& [id, image] : game.images()) {
      SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, image.width,
                                         image.height);
      if (!t) continue;
      SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      textures_[id] = t;
    }
    for (const auto& [id, target] : game.targets()) {
      SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, target.width,
                                         target.height);
      if (!t) continue;
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      SDL_SetRenderTarget(renderer_, t);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
      SDL_RenderClear(renderer_);
      targets_[id] = {t, target.height};
      textures_[target.texture] = t;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    replay(game.setUpTargetDrawing());
  }
  ~SdlReplay() {
    if (renderer_) SDL_DestroyRenderer(renderer_);  // its textures go with it
    if (window_) SDL_DestroyWindow(window_);
  }
  bool ok() const { return renderer_ != nullptr; }
  const char* driver() const { return driver_; }
  void makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }
  void release() { SDL_GL_MakeCurrent(window_, nullptr); }

  void replay(const std::vector<Recorded>& calls) {
    for (const Recorded& c : calls) {
      switch (c.kind) {
        case Recorded::BeginFrame:
          flush();
          stack_.clear();
          design_ = c.design;
          bindTop();
          SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
          SDL_RenderClear(renderer_);
          break;
        case Recorded::EndFrame:
          flush();
          stack_.clear();
          bindTop();
          break;
        case Recorded::BeginTarget:
          flush();
          stack_.push_back(c.target);
          bindTop();
          break;
        case Recorded::EndTarget:
          flush();
          if (!stack_.empty()) stack_.pop_back();
          bindTop();
          break;
        case Recorded::Quad: add(c); break;
      }
    }
    flush();
  }

  void sync() {
    SDL_SetRenderTarget(renderer_, nullptr);
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
  }

 private:
  struct Target {
    SDL_Texture* texture;
    int height;
  };

  void bindTop() {
    if (stack_.empty()) {
      SDL_SetRenderTarget(renderer_, nullptr);
      return;
    }
    auto it = targets_.find(stack_.back());
    SDL_SetRenderTarget(renderer_, it == targets_.end() ? nullptr : it->second.texture);
  }

  void add(const Recorded& c) {
    if (!vertices_.empty() && (c.texture != texture_ || c.blend != blend_)) flush();
    texture_ = c.texture;
    blend_ = c.blend;
    // Point space (origin bottom left) to the SDL target's pixels (origin top left).
    float sx = 1, sy = 1, height = 0;
    if (stack_.empty()) {
      sx = kWidth / design_.width;
      sy = kHeight / design_.height;
      height = kHeight;
    } else if (auto it = targets_.find(stack_.back()); it != targets_.end()) {
      height = float(it->second.height);
    }
    const int base = int(vertices_.size());
    for (const engine::Vertex& v : c.quad.v)
      vertices_.push_back(SDL_Vertex{{v.x * sx, height - v.y * sy}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
    for (int k : {0, 1, 2, 2, 1, 3}) indices_.push_back(base + k);
  }

  void flush() {
    if (vertices_.empty()) return;
    SDL_Texture* texture = nullptr;
    if (texture_) {
      auto it = textures_.find(texture_);
      if (it != textures_.end()) texture = it->second;
    }
    const SDL_BlendMode mode =
        SDL_ComposeCustomBlendMode(sdlFactor(blend_.src), sdlFactor(blend_.dst), SDL_BLENDOPERATION_ADD,
                                   sdlFactor(blend_.src), sdlFactor(blend_.dst), SDL_BLENDOPERATION_ADD);
    if (texture) SDL_SetTextureBlendMode(texture, mode);
    else SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
    vertices_.clear();
    indices_.clear();
  }

  const char* driver_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::map<engine::TextureId, SDL_Texture*> textures_;
  std::map<engine::RenderTargetId, Target> targets_;
  std::vector<engine::RenderTargetId> stack_;
  engine::Size design_{float(kWidth), float(kHeight)};
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  engine::TextureId texture_ = 0;
  engine::BlendFunc blend_;
};

// The game, launched once for the process at 1280 x 720 on a headless GL context.
class Session {
 public:
  static Session& shared() {
    static Session session;
    return session;
  }
  bool ok() const { return recorder_ != nullptr; }
  RecordingRenderer& recorder() { return *recorder_; }
  void makeCurrent() { context_->makeCurrent(); }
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
    context_ = engine::EglHeadlessContext::create();
    if (!context_) return;
    auto gl = engine::makeGlRenderer(engine::GlRendererOptions{.offscreenScreen = true});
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
  std::unique_ptr<engine::EglHeadlessContext> context_;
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

// Records what `work` asks of the renderer once, then alternates rounds of `work` through the
// game and of its replay through each SDL back end. With `backBufferAge` 1 the game draws only
// what changed on the screen it keeps, as the desktop window does; SDL draws every frame whole.
void sideBySide(benchmark::State& state, const std::function<void()>& work, int backBufferAge = 0) {
  Session& session = Session::shared();
  if (!session.ok()) return state.SkipWithError("no headless GL context or the game did not launch");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return state.SkipWithError("SDL video (offscreen) did not start");
  session.makeCurrent();
  Director::shared().renderer().setSkipUnchangedFrames(false);
  Director::shared().renderer().setBackBufferAge(backBufferAge);
  session.recorder().mark();
  work();
  session.recorder().stop();
  const std::vector<Recorded> calls = session.recorder().calls();

  std::vector<std::unique_ptr<SdlReplay>> sdl;
  for (const char* driver : {"opengles2", "opengl"}) {
    auto replay = std::make_unique<SdlReplay>(driver, session.recorder());
    if (replay->ok()) sdl.push_back(std::move(replay));
    else engine::log("bench: no SDL %s renderer here", driver);
  }
  if (sdl.empty()) return state.SkipWithError("no SDL GL renderer");
  for (auto& s : sdl) s->release();

  auto& stats = static_cast<RecordingRenderer&>(Director::shared().renderer()).inner().stats();
  std::vector<Sample> game;
  std::vector<std::vector<Sample>> others(sdl.size());
  uint64_t drawCalls = 0, pixels = 0, quads = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const bool gameFirst = round % 2 == 0;
      auto runGame = [&] {
        session.makeCurrent();
        const auto before = stats;
        game.push_back(timeFrames([&] {
          work();
          syncGame();
        }));
        drawCalls += stats.drawCalls - before.drawCalls;
        pixels += stats.pixelsFilled - before.pixelsFilled;
        quads += stats.quads - before.quads;
      };
      if (gameFirst) runGame();
      for (size_t k = 0; k < sdl.size(); ++k) {
        const size_t i = gameFirst ? k : sdl.size() - 1 - k;
        sdl[i]->makeCurrent();
        others[i].push_back(timeFrames([&] {
          sdl[i]->replay(calls);
          sdl[i]->sync();
        }));
        sdl[i]->release();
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
  Director::shared().renderer().setBackBufferAge(0);
}

void BM_HomeFrame(benchmark::State& state) {
  sideBySide(state, [] { engine::host::frame(1.0 / 60); });
}

// The same frames drawn only where the pulsing button and the readout change.
void BM_HomeFrameRedrawingWhatMoved(benchmark::State& state) {
  sideBySide(state, [] { engine::host::frame(1.0 / 60); }, 1);
}

void BM_StillTracingFrame(benchmark::State& state) {
  if (Session::shared().ok()) Session::shared().toBoard();
  sideBySide(state, [] { engine::host::frame(1.0 / 60); });
}

// 100 design points of stroke in one move, back and forth across the board's upper right (no
// checkpoint there), and the frame that shows it.
void paintMoves(benchmark::State& state, int backBufferAge) {
  Session& session = Session::shared();
  if (session.ok()) {
    session.toBoard();
    const auto t = at(620, 600);
    engine::host::touchesBegan({&t, 1});
  }
  bool right = true;
  sideBySide(state, [&] {
    const auto t = at(right ? 720.f : 620.f, 600);
    right = !right;
    engine::host::touchesMoved({&t, 1});
    engine::host::frame(1.0 / 60);
  }, backBufferAge);
  if (session.ok()) {
    const auto t = at(620, 600);
    engine::host::touchesEnded({&t, 1});
  }
}

void BM_PaintMove100Points(benchmark::State& state) { paintMoves(state, 0); }
// The same, the frame drawn only where the new paint shows.
void BM_PaintMove100PointsRedrawingWhatChanged(benchmark::State& state) { paintMoves(state, 1); }

BENCHMARK(BM_HomeFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeFrameRedrawingWhatMoved)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillTracingFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintMove100Points)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintMove100PointsRedrawingWhatChanged)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  // No window system needed: SDL draws into offscreen EGL surfaces.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
