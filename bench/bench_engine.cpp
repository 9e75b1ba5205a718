// Scene-level costs of the engine: a frame of sprites in texture runs, a brush stroke into a
// render texture, and how soon the headless player draws its first frame.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/render/egl_headless.h"
#include "platform/render/gl_renderer.h"
#include "platform/scene/director.h"
#include "platform/scene/render_texture.h"
#include "platform/scene/sprite.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so the player inherits
// this process's environment.
extern char** environ;

namespace {

using namespace engine;

// Sets up the shared director for one benchmark and puts a null renderer back afterwards. The
// context member outlives the destructor's body, so the GL renderer is replaced while its context
// still exists.
struct GlScene {
  std::unique_ptr<EglHeadlessContext> context = EglHeadlessContext::create();
  GlScene() {
    auto& d = Director::shared();
    d.reset();
    // Without a context the benchmarks still run, but on the null renderer, so their times then
    // hold no GL work.
    d.setRenderer(context ? makeGlRenderer(GlRendererOptions{.offscreenScreen = true}) : makeNullRenderer());
    if (const char* assets = std::getenv("TRACEGAME_ASSETS")) d.setAssetRoot(assets);
    // Frame and design sizes match, so one design point is one pixel (1024 / 1024 = 1).
    GLView::shared().setFrameSize(1024, 768);
    GLView::shared().setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
    d.setView(&GLView::shared());
  }
  ~GlScene() {
    auto& d = Director::shared();
    d.reset();
    d.setRenderer(makeNullRenderer());
  }
};

void BM_FrameOf40SpritesOver4Textures(benchmark::State& state) {
  GlScene gl;
  const char* pictures[4] = {"Star_1.png", "StarFill_3.png", "Lock.png", "mainPencil.png"};
  Scene* scene = Scene::create();
  // The outer loop goes by picture, so sprites sharing a texture are adjacent in runs of ten. The
  // last one sits at x = 50 + 90 * 9 = 860, y = 100 + 150 * 3 = 550, inside the frame.
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 10; ++i) {
      Sprite* s = Sprite::create(pictures[t]);
      s->setPosition(50.f + 90 * i, 100.f + 150 * t);
      s->setScale(0.5f);
      scene->addChild(s);
    }
  Director::shared().runWithScene(scene);
  // One untimed frame keeps first-frame work out of the measurement.
  Director::shared().mainLoop(1.0 / 60);
  auto& r = Director::shared().renderer();
  uint64_t calls = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter shows one frame's draw calls, not a running total.
    r.resetStats();
    Director::shared().mainLoop(1.0 / 60);
    calls = r.stats().drawCalls;
  }
  state.counters["draw_calls_per_frame"] = double(calls);
}
BENCHMARK(BM_FrameOf40SpritesOver4Textures)->Unit(benchmark::kMicrosecond);

void BM_BrushStrokeOf100StampsIntoRenderTexture(benchmark::State& state) {
  GlScene gl;
  // Neither node is added to a scene, so these references keep them alive.
  RefPtr<RenderTexture> canvas = RenderTexture::create(475, 420);
  RefPtr<Sprite> brush = Sprite::create("ph2_fire3.png");
  brush->setScale(3);
  auto& r = Director::shared().renderer();
  uint64_t calls = 0;
  int angle = 0;
  for (auto _ : state) {
    r.resetStats();
    canvas->begin();
    for (int i = 0; i < 100; ++i) {
      brush->setPosition(100.f + i, 200.f + 0.5f * i);
      // 37 shares no factor with 360, so the angle takes every whole degree before repeating: 333
      // is followed by 370 % 360 = 10. It carries on across strokes.
      brush->setRotation(float(angle = (angle + 37) % 360));
      canvas->drawNode(brush.get());
    }
    canvas->end();
    calls = r.stats().drawCalls;
  }
  state.counters["draw_calls_per_stroke"] = double(calls);
}
BENCHMARK(BM_BrushStrokeOf100StampsIntoRenderTexture)->Unit(benchmark::kMicrosecond);

// Wall time from starting the headless player to its exit after the first frame (an empty
// script): an upper bound on the time to its first frame.
void BM_HeadlessPlayerToFirstFrame(benchmark::State& state) {
  const char* binDir = std::getenv("TRACEGAME_BIN_DIR");
  const std::filesystem::path player = std::filesystem::path(binDir ? binDir : "build/bin") / "tracegame-headless";
  const auto script = std::filesystem::temp_directory_path() / "tracegame-empty-script.txt";
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // player starts.
  std::ofstream(script) << "# nothing\n";
  if (!std::filesystem::exists(player)) {
    state.SkipWithError("tracegame-headless not built");
    return;
  }
  for (auto _ : state) {
    pid_t pid = 0;
    // argv needs writable characters, hence the string copies, which live until the player has
    // exited.
    std::string p = player.string(), s = script.string();
    char* argv[] = {p.data(), const_cast<char*>("--script"), s.data(), nullptr};
    if (posix_spawn(&pid, p.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the player");
      return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
}
// The work happens in a child process, so wall time is measured rather than this process's CPU
// time.
BENCHMARK(BM_HeadlessPlayerToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
