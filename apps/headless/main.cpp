// The game with no window: plays a script of timed touches and keys, writes screenshots and an
// event log. Tests, demos and benchmarks use it.
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/event_log.h"
#include "platform/app/headless_script.h"
#include "platform/app/host_input.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/render/egl_headless.h"
#include "platform/render/gl_renderer.h"
#include "platform/scene/director.h"
#include "platform/store/key_value_store.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "shell/children.h"
#include "shell/handwriting_model.h"
#include "shell/native_entry.h"
#include "shell/store_dump.h"
#include "shell/word_record.h"
#include "words/word_board.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

struct Options {
  fs::path script;
  int width = 1280, height = 720;
  std::optional<fs::path> store, assets, events, shots;
  bool dumpStore = false;
  bool render = true;
  shell::GameSettings settings;
  std::string word;  // the word board to open at once; empty for the game's first screen
};

const char* kUsage =
    "usage: tracegame-headless --script FILE [--size WxH] [--store FILE] [--assets DIR]\n"
    "                          [--events FILE] [--shots DIR] [--dump-store] [--no-render]\n"
    "                          [--no-demo] [--gate-seed N] [--letters MODEL]\n"
    "                          [--child NAME] [--word WORD]\n"
    "MODEL: a handwriting model of the family table (print, cursive, ...)\n"
    "WORD: 1 to 12 letters, or numbers, whose word board opens at once\n";

bool parseSize(const std::string& text, int& w, int& h) {
  char x = 0;
  int a = 0, b = 0;
  char extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (a < 0 || b < 0 || a > 16384 || b > 16384) return false;
  w = a;
  h = b;
  return true;
}

std::optional<Options> parseArgs(int argc, char** argv) {
  Options o;
  bool haveScript = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (a == "--script") {
      auto v = value(); if (!v) return std::nullopt;
      o.script = *v; haveScript = true;
    } else if (a == "--size") {
      auto v = value(); if (!v || !parseSize(*v, o.width, o.height)) { std::cerr << "bad --size\n"; return std::nullopt; }
    } else if (a == "--store") {
      auto v = value(); if (!v) return std::nullopt; o.store = *v;
    } else if (a == "--assets") {
      auto v = value(); if (!v) return std::nullopt; o.assets = *v;
    } else if (a == "--events") {
      auto v = value(); if (!v) return std::nullopt; o.events = *v;
    } else if (a == "--shots") {
      auto v = value(); if (!v) return std::nullopt; o.shots = *v;
    } else if (a == "--dump-store") {
      o.dumpStore = true;
    } else if (a == "--no-render") {
      o.render = false;
    } else if (a == "--no-demo") {
      o.settings.strokeGuide = false;
    } else if (a == "--gate-seed") {
      auto v = value();
      if (!v || v->empty() || v->find_first_not_of("0123456789") != std::string::npos || v->size() > 9) {
        std::cerr << "bad --gate-seed\n";
        return std::nullopt;
      }
      o.settings.gateSeed = unsigned(std::stoul(*v));
    } else if (a == "--child") {
      auto v = value(); if (!v) return std::nullopt; o.settings.child = *v;
    } else if (a == "--word") {
      auto v = value();
      if (!v) return std::nullopt;
      if (auto problem = shell::wordProblem(*v)) {
        std::cerr << "bad --word: " << *problem << "\n";
        return std::nullopt;
      }
      o.word = *v;
    } else if (a == "--letters") {
      auto v = value();
      const auto letters = v ? shell::lettersNamed(*v) : std::nullopt;
      if (!letters) {
        std::cerr << "bad --letters: one of";
        for (const shell::HandwritingModel& model : shell::handwritingModels()) std::cerr << " " << model.id;
        std::cerr << "\n";
        return std::nullopt;
      }
      o.settings.letters = *letters;
    } else {
      std::cerr << "unknown option " << a << "\n";
      return std::nullopt;
    }
  }
  if (!haveScript) return std::nullopt;
  return o;
}

fs::path defaultAssets(const char* argv0) {
  if (const char* env = std::getenv("TRACEGAME_ASSETS"); env && *env) return env;
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (!ec) return exe.parent_path().parent_path() / "assets";
  return fs::path(argv0).parent_path().parent_path() / "assets";
}

}  // namespace

int main(int argc, char** argv) {
  // glibc raises its threshold for giving big blocks their own mapping each time such a block
  // is freed, so after the first board the decoded pictures and saved render-target pixels
  // (megabytes each) come from the heap and stay there once freed: RSS creeps up board after
  // board. A fixed threshold hands them back to the system when they go, as a phone's
  // allocator does, and keeps the player's figures those of a real host.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  const auto options = parseArgs(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  // Checked through before anything runs, then read again as it runs: a long script's
  // commands are never all held at once.
  const std::string bad = headless::readScriptFile(options->script, [](headless::Command&&) { return true; });
  if (!bad.empty()) {
    std::cerr << "tracegame-headless: " << options->script.string() << ": " << bad << "\n";
    return 2;
  }

  double now = 0;
  EventLogFile events;
  if (options->events) {
    if (!events.open(*options->events)) {
      std::cerr << "tracegame-headless: " << events.failure() << "\n";
      return 2;
    }
    setTraceSink([&](std::string_view kind, const TraceFields& fields) { events.write(now, kind, fields); });
  }
  if (options->shots) {
    std::error_code ec;
    fs::create_directories(*options->shots, ec);
    if (ec) {
      std::cerr << "tracegame-headless: cannot make the shots folder " << options->shots->string() << ": "
                << ec.message() << "\n";
      return 2;
    }
  }

  auto& director = Director::shared();
  const fs::path assets = options->assets ? *options->assets : defaultAssets(argv[0]);
  director.setAssetRoot(assets);

  std::unique_ptr<EglHeadlessContext> gl;
  if (options->render) {
    gl = EglHeadlessContext::create();
    if (gl) {
      auto renderer = makeGlRenderer(GlRendererOptions{.offscreenScreen = true});
      if (renderer) director.setRenderer(std::move(renderer));
      else gl.reset();
    }
    if (!gl) log("headless: no GL context; drawing nothing (shots will be empty)");
    else log("headless: frames end with %s", gl->frameEnd());
  }
  if (!gl) director.setRenderer(makeNullRenderer());
  // As the desktop and the browser: a frame that shows nothing new leaves the last one.
  director.renderer().setSkipUnchangedFrames(true);
  // The renderer's own framebuffer keeps the last frame: what did not change is not drawn again.
  director.renderer().setBackBufferAge(1);
  // Every audio call is in the event log already; a back end that also kept them would grow
  // with the play.
  director.setAudio(std::make_unique<Audio>(nullptr, director.assets()));
  if (options->store)
    director.setStore(SqliteStore::open(*options->store));
  else
    director.setStore(MemoryStore::create());
  // Refused before anything runs, as a bad script is: the launch would only log it.
  if (!options->settings.child.empty()) {
    const shell::ChildChange named = shell::childNamed(director.store(), options->settings.child);
    if (!named.child) {
      std::cerr << "tracegame-headless: --child " << options->settings.child << ": " << named.problem << "\n";
      return 2;
    }
  }

  constexpr double kFrame = 1.0 / 60;
  // Each frame ends as on a device, or the driver's queue grows with play.
  auto frame = [&](double dt) {
    host::frame(dt);
    if (gl) gl->endFrame();
    now += dt;
  };
  shell::nativeInit(options->width, options->height, options->settings);
  frame(kFrame);
  if (!options->word.empty()) {
    engine::Scene* board = words::wordBoardScene(options->word);
    if (!board) {
      std::cerr << "tracegame-headless: --word " << options->word << ": the letters in use cannot write it\n";
      return 2;
    }
    director.replaceScene(board);
    frame(kFrame);
  }

  int status = 0;
  std::pair<int, int> surface{options->width, options->height};
  const std::string changed = headless::readScriptFile(options->script, [&](headless::Command&& command) {
    if (director.hasEnded()) return false;
    std::visit([&](const auto& c) {
      using C = std::decay_t<decltype(c)>;
      if constexpr (std::is_same_v<C, headless::Wait>) {
        const long frames = std::lround(c.seconds / kFrame);
        for (long f = 0; f < frames && !director.hasEnded(); ++f) frame(kFrame);
      } else if constexpr (std::is_same_v<C, headless::TouchLine>) {
        const host::TouchInput touch{0, c.x, c.y};
        if (c.kind == headless::TouchLine::Down) host::touchesBegan({&touch, 1});
        if (c.kind == headless::TouchLine::Move) host::touchesMoved({&touch, 1});
        if (c.kind == headless::TouchLine::Up) host::touchesEnded({&touch, 1});
        if (c.kind == headless::TouchLine::Cancel) host::touchesCancelled({&touch, 1});
      } else if constexpr (std::is_same_v<C, headless::Back>) {
        host::backKey();
      } else if constexpr (std::is_same_v<C, headless::Background>) {
        host::enterBackground();
      } else if constexpr (std::is_same_v<C, headless::Foreground>) {
        host::enterForeground();
      } else if constexpr (std::is_same_v<C, headless::ContextLost> || std::is_same_v<C, headless::Resize>) {
        // As a device does: the old context and every GL object in it go, a new one comes.
        director.renderer().saveRenderTargets();
        if (gl && !gl->recreate()) log("headless: the GL context could not be recreated");
        director.renderer().contextLost();
        if constexpr (std::is_same_v<C, headless::Resize>) surface = {c.width, c.height};
        shell::nativeInit(surface.first, surface.second);
      } else if constexpr (std::is_same_v<C, headless::Shot>) {
        if (!options->shots) {
          log("headless: shot %s skipped (no --shots folder)", c.name.c_str());
          return;
        }
        // Draw what the latest events did, without advancing time.
        frame(0);
        const auto pixels = director.renderer().readFrame();
        if (!pixels || !writePng(*options->shots / c.name, *pixels)) {
          std::cerr << "tracegame-headless: could not write shot " << (*options->shots / c.name).string() << "\n";
          status = 1;
        }
      }
    }, command);
    return true;
  });
  if (!changed.empty()) {
    std::cerr << "tracegame-headless: " << options->script.string() << " changed while it ran: " << changed << "\n";
    status = 2;
  }

  if (options->dumpStore) {
    director.store().flush();
    for (const std::string& line : shell::storeDumpLines(director.store())) std::cout << line << "\n";
  }
  setTraceSink({});
  events.close();
  if (!events.failure().empty()) {
    std::cerr << "tracegame-headless: " << events.failure() << "\n";
    status = 1;
  }
  // GL objects go while their context is still current.
  director.reset();
  director.setRenderer(makeNullRenderer());
  gl.reset();
  return status;
}
