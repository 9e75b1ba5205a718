// Launch and level-screen entry costs: the first launch with both seeding steps on a real
// on-disk store, and building and entering the letter grid with warm textures.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "menus/level_screen.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/render/renderer.h"
#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "platform/store/key_value_store.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "shell/game_globals.h"
#include "shell/native_entry.h"
#include "shell/native_entry_testing.h"

namespace {

// An unset variable and an empty one both give "assets", which is resolved against the working
// directory.
std::filesystem::path assetRoot() {
  const char* env = std::getenv("TRACEGAME_ASSETS");
  return env && *env ? env : "assets";
}

// Called inside the launch loop as well as around the level-screen run, while installServices runs
// just once per benchmark.
void freshEngine() {
  auto& d = engine::Director::shared();
  d.reset();
  engine::GLView::shared().reset();
  shell::resetLaunchForTests();
  shell::resetGameGlobals();
}

void installServices() {
  auto& d = engine::Director::shared();
  engine::setLogToStderr(false);
  d.setAssetRoot(assetRoot());
  d.setRenderer(engine::makeNullRenderer());
  d.setAudio(std::make_unique<engine::Audio>(std::make_unique<engine::RecordingAudio>(), d.assets()));
}

void BM_FirstLaunchWithSeeding(benchmark::State& state) {
  // The process id keeps two benches running at the same time out of each other's stores.
  const auto dir = std::filesystem::temp_directory_path() / ("bench-launch-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  installServices();
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    freshEngine();
    // The counter gives each iteration a file of its own, store-0.db to store-29.db, so no launch
    // finds the keys an earlier one seeded. Opening happens while the clock is stopped.
    engine::Director::shared().setStore(engine::SqliteStore::open(dir / ("store-" + std::to_string(run++) + ".db")));
    state.ResumeTiming();

    shell::nativeInit(1280, 720);
    // One step of a sixtieth of a second is timed together with the launch.
    engine::Director::shared().mainLoop(1.0 / 60);

    state.PauseTiming();
    benchmark::DoNotOptimize(engine::Director::shared().currentScene());
    freshEngine();
    // Detaches this run's store, still off the clock, before the directory is deleted after the
    // loop.
    engine::Director::shared().setStore(nullptr);
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FirstLaunchWithSeeding)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_EnterLevelScreen(benchmark::State& state) {
  freshEngine();
  installServices();
  engine::Director::shared().setStore(engine::MemoryStore::create());
  shell::nativeInit(1280, 720);
  // The launch and its first frame are done before timing starts.
  engine::Director::shared().mainLoop(1.0 / 60);
  WhichCatagory = int(state.range(0));
  for (auto _ : state) {
    // The scene is built afresh in each iteration, and the step after it is timed too, so work
    // that the switch leaves to the next frame is counted.
    engine::Director::shared().replaceScene(LevelScreen::scene());
    engine::Director::shared().mainLoop(1.0 / 60);
  }
  freshEngine();
}
BENCHMARK(BM_EnterLevelScreen)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
