// Memory over a tour of all 63 boards at 1024 x 768, as a child would make it: a category on
// the home screen, its first cell, the top bar's next button through every glyph, home.
//  - the texture bytes the renderer holds after each board (textures and render targets);
//  - the peak RSS of the headless player with the null renderer over the same tour, replayed
//    from the touches this tour made.
// Run with TRACEGAME_ASSETS pointing at the staged assets (build/assets).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "menus/home_screan.h"
#include "menus/level_screen.h"
#include "platform/app/host_input.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/render/renderer.h"
#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "platform/store/key_value_store.h"
#include "platform/store/memory_store.h"
#include "shell/game_globals.h"
#include "shell/native_entry.h"
#include "shell/native_entry_testing.h"
#include "tracing/tracing_scene.h"

namespace {

using engine::Director;
namespace fs = std::filesystem;

constexpr int kWidth = 1024, kHeight = 768;

fs::path assetRoot() {
  const char* env = std::getenv("TRACEGAME_ASSETS");
  return env && *env ? fs::path(env) : fs::path("build/assets");
}

// Drives the game in this process and writes down every input as a headless-player script.
class Tour {
 public:
  Tour() {
    auto& d = Director::shared();
    d.reset();
    engine::GLView::shared().reset();
    shell::resetLaunchForTests();
    shell::resetGameGlobals();
    engine::setLogToStderr(false);
    d.setAssetRoot(assetRoot());
    d.setRenderer(engine::makeNullRenderer());
    d.setAudio(std::make_unique<engine::Audio>(std::make_unique<engine::RecordingAudio>(), d.assets()));
    d.setStore(engine::MemoryStore::create());
    shell::nativeInit(kWidth, kHeight);
    engine::host::frame(1.0 / 60);
  }
  ~Tour() { Director::shared().reset(); }

  // Returns the bytes held after each board.
  std::vector<uint64_t> run() {
    std::vector<uint64_t> held;
    wait(1);
    for (int category = 1; category <= 3; ++category) {
      auto* home = screen<HomeScrean>();
      if (!home) return held;
      tap(category == 1 ? home->capitalButton : category == 2 ? home->smallButton : home->numberButton);
      wait(1.7);
      auto* level = screen<LevelScreen>();
      if (!level) return held;
      wait(1.2);  // the grid's entry scroll
      tap(level->gridLayer->getChildByTag(1));
      wait(1.7);
      for (auto* board = screen<TracingScene>(); board; board = screen<TracingScene>()) {
        held.push_back(Director::shared().renderer().textureBytes());
        if (alphabetCNT == (category == 3 ? 11 : 26)) {
          tap(board->homeButton);
          wait(1.7);
          break;
        }
        tap(board->nextButton);
        wait(1.7);
      }
    }
    return held;
  }
  const std::string& script() const { return script_; }

 private:
  template <class T>
  T* screen() {
    engine::Scene* s = Director::shared().runningScene();
    return s && !s->getChildren().empty() ? dynamic_cast<T*>(s->getChildren().front().get()) : nullptr;
  }
  void tap(const engine::Node* node) {
    if (!node) return;
    const engine::Size s = node->getContentSize();
    const engine::Point world = node->convertToWorldSpace({s.width / 2, s.height / 2});
    const auto& view = engine::GLView::shared();
    const engine::host::TouchInput t{0, world.x * view.scaleX(), view.getFrameSize().height - world.y * view.scaleY()};
    engine::host::touchesBegan({&t, 1});
    engine::host::touchesEnded({&t, 1});
    char line[96];
    std::snprintf(line, sizeof line, "down %.2f %.2f\nup %.2f %.2f\n", t.x, t.y, t.x, t.y);
    script_ += line;
  }
  void wait(double seconds) {
    const long frames = std::lround(seconds * 60);
    for (long f = 0; f < frames; ++f) engine::host::frame(1.0 / 60);
    script_ += "wait " + std::to_string(seconds) + "\n";
  }
  std::string script_;
};

void BM_TextureBytesHeldOverATourOfEveryBoard(benchmark::State& state) {
  std::vector<uint64_t> held;
  for (auto _ : state) held = Tour().run();
  if (held.size() != 63) return state.SkipWithError("the tour did not reach all 63 boards");
  const auto [least, most] = std::minmax_element(held.begin(), held.end());
  state.counters["boards"] = double(held.size());
  state.counters["held_MB_min"] = double(*least) / 1e6;
  state.counters["held_MB_max"] = double(*most) / 1e6;
  state.counters["held_MB_last"] = double(held.back()) / 1e6;
  std::string each;
  for (uint64_t b : held) each += " " + std::to_string(b / 100000 / 10.0).substr(0, 4);
  std::fprintf(stderr, "texture MB held after each board:%s\n", each.c_str());
}
BENCHMARK(BM_TextureBytesHeldOverATourOfEveryBoard)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HeadlessPlayerPeakRssOverTheTour(benchmark::State& state) {
  std::string script;
  {
    Tour tour;
    tour.run();
    script = tour.script();
  }
  const fs::path dir = fs::temp_directory_path() / ("bench-memory-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "tour.txt") << script;
  const fs::path player = fs::canonical("/proc/self/exe").parent_path() / "tracegame-headless";
  long peakKb = 0;
  int boards = 0;
  for (auto _ : state) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      const std::string scriptArg = (dir / "tour.txt").string(), eventsArg = (dir / "events.jsonl").string(),
                        assets = assetRoot().string();
      ::execl(player.c_str(), player.c_str(), "--no-render", "--size", "1024x768", "--assets", assets.c_str(),
              "--script", scriptArg.c_str(), "--events", eventsArg.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("the headless player failed");
    peakKb = usage.ru_maxrss;
  }
  std::ifstream events(dir / "events.jsonl");
  for (std::string line; std::getline(events, line);)
    if (line.find("\"kind\":\"scene\",\"name\":\"Draw") != std::string::npos) ++boards;
  fs::remove_all(dir);
  state.counters["boards"] = boards;
  state.counters["peak_RSS_MB"] = double(peakKb) / 1024;
}
BENCHMARK(BM_HeadlessPlayerPeakRssOverTheTour)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
