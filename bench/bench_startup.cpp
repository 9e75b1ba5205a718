// Start-up to the first presented home frame, each launch a fresh process: the game as the
// desktop window starts it, against an SDL2 program (SDL_Renderer `opengles2`) that loads the
// pictures the home screen draws and presents its first frame with them. The two launch in
// turns, so that a load on the machine falls on both alike. Both are this program, started
// again with a role (the same binary and libraries to load), and each tells the parent
// through a pipe once its first frame is presented and finished; the time is the parent's,
// from the start of the process to that word. Needs a window system (xvfb-run).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/app/host_input.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "platform/sdl/sdl_mixer_audio.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "shell/game_globals.h"
#include "shell/native_entry.h"
#include "shell/native_entry_testing.h"

extern char** environ;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::filesystem::path assetRoot() {
  const char* env = std::getenv("TRACEGAME_ASSETS");
  return env && *env ? env : "assets";
}

// Every asset read, in order, for the list of what the first frame needed.
class ReadRecorder : public engine::AssetSource {
 public:
  explicit ReadRecorder(std::shared_ptr<const engine::AssetSource> inner) : inner_(std::move(inner)) {}
  std::vector<std::string> names() const {
    std::lock_guard lock(mutex_);
    return names_;
  }

 protected:
  std::optional<engine::AssetBytes> readBytes(const std::string& name) const override {
    {
      std::lock_guard lock(mutex_);
      names_.push_back(name);
    }
    return inner_->read(name);
  }
  bool exists(const std::string& name) const override { return inner_->contains(name); }

 private:
  std::shared_ptr<const engine::AssetSource> inner_;
  mutable std::mutex mutex_;
  mutable std::vector<std::string> names_;
};

bool isPicture(const std::string& name) {
  auto ends = [&](const char* s) {
    const size_t n = std::strlen(s);
    return name.size() >= n && name.compare(name.size() - n, n, s) == 0;
  };
  return ends(".png") || ends(".jpg") || ends(".jpeg");
}

// The pictures of the home screen's first frame, learned once in this process with the null
// renderer: what the SDL program loads.
std::vector<std::string> homePictures() {
  auto& d = engine::Director::shared();
  engine::setLogToStderr(false);
  auto recorder = std::make_shared<ReadRecorder>(engine::makeFileAssetSource(assetRoot()));
  d.setAssets(recorder);
  d.setRenderer(engine::makeNullRenderer());
  d.setAudio(std::make_unique<engine::Audio>(std::make_unique<engine::RecordingAudio>(), d.assets()));
  d.setStore(engine::MemoryStore::create());
  shell::nativeInit(kWidth, kHeight);
  d.mainLoop(1.0 / 60);
  std::vector<std::string> pictures;
  std::set<std::string> seen;
  for (const auto& name : recorder->names())
    if (isPicture(name) && seen.insert(name).second) pictures.push_back(name);
  d.reset();
  engine::GLView::shared().reset();
  shell::resetLaunchForTests();
  shell::resetGameGlobals();
  d.setStore(nullptr);
  return pictures;
}

void finishAndTell(int fd) {
  using Finish = void (*)();
  if (auto finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"))) finish();
  const char word = '1';
  if (::write(fd, &word, 1) != 1) std::_Exit(3);
}

// The game's launch, as apps/desktop/main.cpp makes it, to its first frame on the window.
int launchGame(int fd, const char* storePath, bool listReads) {
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("game", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!window) return 1;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) return 1;
  SDL_GL_SetSwapInterval(0);

  engine::setLogToStderr(false);
  auto& director = engine::Director::shared();
  auto recorder = std::make_shared<ReadRecorder>(engine::makeFileAssetSource(assetRoot()));
  director.setAssets(recorder);
  auto renderer = engine::makeGlRenderer();
  if (!renderer) return 1;
  renderer->setSkipUnchangedFrames(true);
  director.setRenderer(std::move(renderer));
  director.setAudio(std::make_unique<engine::Audio>(engine::makeSdlMixerAudio(director.assets()), director.assets()));
  director.setStore(engine::SqliteStore::open(storePath));
  shell::nativeInit(kWidth, kHeight);
  // The desktop window's loop, to its first frame drawn.
  do engine::host::frame(1.0 / 60);
  while (!director.frameDrawn());
  SDL_GL_SwapWindow(window);
  finishAndTell(fd);
  if (listReads)
    for (const auto& name : recorder->names()) std::fprintf(stderr, "read before the first frame: %s\n", name.c_str());
  std::_Exit(0);
}

// An SDL2 program's launch: the window, the renderer, the home screen's pictures as textures,
// each drawn once, presented.
int launchSdl(int fd, int count, char** pictures) {
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!window) return 1;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) return 1;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengles2") != 0) return 1;
  const auto assets = engine::makeFileAssetSource(assetRoot());
  std::vector<SDL_Texture*> textures;
  for (int i = 0; i < count; ++i) {
    const auto bytes = assets->read(pictures[i]);
    if (!bytes) return 1;
    // The game's own decoder: both sides pay the same for a picture's pixels.
    const auto image = engine::decodeImage(*bytes, pictures[i]);
    if (!image) return 1;
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, image->width, image->height);
    if (!t) return 1;
    SDL_UpdateTexture(t, nullptr, image->pixels.data(), image->width * 4);
    SDL_SetTextureBlendMode(t, engine::isOpaque(*image) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    textures.push_back(t);
  }
  SDL_RenderClear(renderer);
  for (size_t i = 0; i < textures.size(); ++i) {
    // The first (the background) whole, the others in a row across it.
    const SDL_Rect to = i == 0 ? SDL_Rect{0, 0, kWidth, kHeight} : SDL_Rect{int(i % 8) * 160, int(i / 8) * 160, 150, 150};
    SDL_RenderCopy(renderer, textures[i], nullptr, &to);
  }
  SDL_RenderPresent(renderer);
  finishAndTell(fd);
  std::_Exit(0);
}

struct Launcher {
  std::string self;
  std::string store;
  std::vector<std::string> pictures;
};

Launcher& launcher() {
  static Launcher l;
  return l;
}

// Seconds from the start of the process to its word; the process is waited for afterwards.
double timedLaunch(std::vector<std::string> args) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  args.insert(args.begin() + 1, std::to_string(fds[1]));
  args.insert(args.begin(), launcher().self);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The write end crosses the exec: dup2 onto itself clears its close-on-exec flag.
  posix_spawn_file_actions_adddup2(&actions, fds[1], fds[1]);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    return -1;
  }
  char word = 0;
  pollfd p{fds[0], POLLIN, 0};
  const bool told = ::poll(&p, 1, 30000) == 1 && ::read(fds[0], &word, 1) == 1 && word == '1';
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(fds[0]);
  int status = 0;
  if (!told) ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return told && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double launchGameOnce() { return timedLaunch({"--launch-game", launcher().store}); }
double launchSdlOnce() {
  std::vector<std::string> args{"--launch-sdl"};
  args.insert(args.end(), launcher().pictures.begin(), launcher().pictures.end());
  return timedLaunch(args);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One round: the game's launch and SDL's, in turns (which goes first alternates). The counters
// are the medians over the rounds, in milliseconds.
void BM_StartupToFirstHomeFrame(benchmark::State& state) {
  // Warm: the files in the page cache, Mesa's shader cache filled, the store made.
  if (launchGameOnce() < 0 || launchSdlOnce() < 0) {
    state.SkipWithError("a launch failed (no window system? run it under xvfb-run)");
    return;
  }
  std::vector<double> game, sdl, ratios;
  bool gameFirst = true;
  for (auto _ : state) {
    double g = 0, s = 0;
    if (gameFirst) {
      g = launchGameOnce();
      s = launchSdlOnce();
    } else {
      s = launchSdlOnce();
      g = launchGameOnce();
    }
    gameFirst = !gameFirst;
    if (g < 0 || s < 0) {
      state.SkipWithError("a launch failed");
      return;
    }
    game.push_back(g * 1e3);
    sdl.push_back(s * 1e3);
    ratios.push_back(g / s);
    state.SetIterationTime(g + s);
  }
  state.counters["game_ms"] = median(game);
  state.counters["sdl_ms"] = median(sdl);
  state.counters["ratio"] = median(ratios);
  state.counters["pictures"] = double(launcher().pictures.size());
}
BENCHMARK(BM_StartupToFirstHomeFrame)->Iterations(16)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The roles: --launch-game FD STORE [--list-reads], --launch-sdl FD PICTURE...
  if (argc >= 4 && std::strcmp(argv[1], "--launch-game") == 0)
    return launchGame(std::atoi(argv[2]), argv[3], argc >= 5 && std::strcmp(argv[4], "--list-reads") == 0);
  if (argc >= 3 && std::strcmp(argv[1], "--launch-sdl") == 0) return launchSdl(std::atoi(argv[2]), argc - 3, argv + 3);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::error_code ec;
  launcher().self = std::filesystem::canonical("/proc/self/exe", ec);
  const auto dir = std::filesystem::temp_directory_path() / ("bench-startup-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  launcher().store = (dir / "store.db").string();
  launcher().pictures = homePictures();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(dir, ec);
  return 0;
}
