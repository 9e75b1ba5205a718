// The game in a desktop window: SDL2 with an OpenGL ES 2.0 context. The mouse or a touch
// screen is the finger; Escape or Backspace is the back key; minimising the window sends the
// game to the background.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/desktop/kept_back_buffer.h"
#include "platform/app/host_input.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/render/egl_back_buffer.h"
#include "platform/render/gl_renderer.h"
#include "platform/scene/director.h"
#include "platform/sdl/sdl_mixer_audio.h"
#include "platform/store/key_value_store.h"
#include "platform/store/sqlite_store.h"
#include "shell/children.h"
#include "shell/native_entry.h"
#include "shell/store_dump.h"
#include "shell/word_record.h"
#include "words/word_board.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// What the command line asks for. Paths left unset are filled in by main: the store from
// SqliteStore::defaultDesktopPath(), the assets from defaultAssets().
struct Options {
  int width = 1280, height = 720;
  std::optional<fs::path> store, assets;
  bool dumpStore = false;
  shell::GameSettings settings;
  std::string word;  // the word board to open at once; empty for the game's first screen
};

// Gives nothing for an unknown option, a missing value or a bad one, and main then exits with 2.
// The two options that take no value are handled first and skip the rest of the loop body; an
// option given twice keeps its last value.
std::optional<Options> parseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--no-demo") {
      o.settings.strokeGuide = false;
      continue;
    }
    if (a == "--dump-store") {
      o.dumpStore = true;
      continue;
    }
    if (i + 1 >= argc) return std::nullopt;
    const std::string v = argv[++i];
    if (a == "--size") {
      char x = 0, extra = 0;
      // The fourth conversion is there to fail: "1280x720" converts three items, "1280x" only two,
      // and "1280x720p" four, so trailing text is refused. Both sides must lie in 1 to 16384.
      if (std::sscanf(v.c_str(), "%d%c%d%c", &o.width, &x, &o.height, &extra) != 3 || (x != 'x' && x != 'X') ||
          o.width < 1 || o.height < 1 || o.width > 16384 || o.height > 16384)
        return std::nullopt;
    } else if (a == "--store") {
      o.store = v;
    } else if (a == "--assets") {
      o.assets = v;
    } else if (a == "--child") {
      o.settings.child = v;
    } else if (a == "--word") {
      // Only the word itself is judged here. Whether the letters in use can write it is known once
      // the game has started, when main asks for the board.
      if (auto problem = shell::wordProblem(v)) {
        std::cerr << "tracegame: bad --word: " << *problem << "\n";
        return std::nullopt;
      }
      o.word = v;
    } else if (a == "--letters") {
      const auto letters = shell::lettersNamed(v);
      if (!letters) return std::nullopt;
      o.settings.letters = *letters;
    } else {
      return std::nullopt;
    }
  }
  return o;
}

// Found from the running program, not the working directory: /opt/game/bin/tracegame gives
// /opt/game/assets. If the link cannot be resolved, "assets" is taken relative to the working
// directory.
fs::path defaultAssets() {
  std::error_code ec;
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  return ec ? fs::path("assets") : exe.parent_path().parent_path() / "assets";
}

// The mouse is touch 0; finger ids are made to start at 1, so the two do not collide.
host::TouchInput mouseTouch(int x, int y) { return {0, float(x), float(y)}; }

}  // namespace

int main(int argc, char** argv) {
  const auto options = parseArgs(argc, argv);
  if (!options) {
    std::cerr << "usage: tracegame [--size WxH] [--store PATH] [--assets DIR] [--no-demo]\n"
                 "                [--letters print|cursive] [--child NAME] [--word WORD] [--dump-store]\n";
    return 2;
  }
  // Under X11, GLES contexts come through EGL only.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  // Without this SDL also turns each finger into mouse events, and one tap would reach the game
  // twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "tracegame: cannot open a window: " << SDL_GetError() << "\n";
    return 1;
  }
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("Trace the Letters", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options->width, options->height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!window) {
    std::cerr << "tracegame: cannot create the window: " << SDL_GetError() << "\n";
    return 1;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::cerr << "tracegame: no OpenGL ES 2.0 context: " << SDL_GetError() << "\n";
    return 1;
  }
  SDL_GL_SetSwapInterval(1);

  auto& director = Director::shared();
  const fs::path assets = options->assets ? *options->assets : defaultAssets();
  director.setAssetRoot(assets);
  // Needs a current context, which SDL_GL_CreateContext has just left behind.
  auto renderer = makeGlRenderer();
  if (!renderer) {
    std::cerr << "tracegame: the GL renderer could not start\n";
    return 1;
  }
  // A still board draws nothing and the window keeps its last frame.
  renderer->setSkipUnchangedFrames(true);
  // A moving button redraws its box alone where the back buffer's age is known: as EGL reports
  // it, else 1 where the buffer can be kept across swaps.
  EglBackBuffer backBuffer(eglCallTable(), EglBackBuffer::Swapper::Caller);
  // Keeping the buffer is tried only when EGL reports no age. If it works, the age stays 1 for the
  // whole run; otherwise 0 holds until the loop sets a fresh age before each frame.
  const bool kept = !backBuffer.reportsAge() && keepBackBufferAcrossSwaps();
  renderer->setBackBufferAge(kept ? 1 : 0);
  // The listener refers to a local of main, while the director is shared and outlives it. The
  // renderer must therefore be replaced before main returns, as both exits below do.
  renderer->setFrameDamageListener([&backBuffer](const PixelBox& damage) { backBuffer.frameDamage(damage); });
  director.setRenderer(std::move(renderer));
  // With no sound device nothing plays (and nothing keeps the calls over hours of play).
  director.setAudio(std::make_unique<Audio>(makeSdlMixerAudio(director.assets()), director.assets()));
  director.setStore(SqliteStore::open(options->store ? *options->store : SqliteStore::defaultDesktopPath()));
  if (!options->settings.child.empty()) {
    // Looked up before the launch, and after setStore because the lookup reads the store. A name
    // it cannot find ends the program with 2 instead of starting the game.
    const shell::ChildChange named = shell::childNamed(director.store(), options->settings.child);
    if (!named.child) {
      std::cerr << "tracegame: --child " << options->settings.child << ": " << named.problem << "\n";
      director.reset();
      director.setRenderer(makeNullRenderer());
      SDL_GL_DeleteContext(context);
      SDL_DestroyWindow(window);
      SDL_Quit();
      return 2;
    }
  }

  shell::nativeInit(options->width, options->height, options->settings);
  if (!options->word.empty()) {
    // Comes after nativeInit, since the board replaces the scene of the launch. With no board the
    // message is printed and the game carries on from its first screen.
    if (engine::Scene* board = words::wordBoardScene(options->word)) director.replaceScene(board);
    else std::cerr << "tracegame: --word " << options->word << ": the letters in use cannot write it\n";
  }

  bool mouseDown = false;
  bool minimised = false;
  // Started after the launch, so that loading time does not count in the first frame's step.
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticks = double(SDL_GetPerformanceFrequency());
  while (!director.hasEnded()) {
    SDL_Event e;
    bool quit = false;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) {
            mouseDown = true;
            const auto t = mouseTouch(e.button.x, e.button.y);
            host::touchesBegan({&t, 1});
          }
          break;
        case SDL_MOUSEMOTION:
          // Motion counts only between a left press and its release; a mouse merely passing over
          // the window is no touch.
          if (mouseDown) {
            const auto t = mouseTouch(e.motion.x, e.motion.y);
            host::touchesMoved({&t, 1});
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
            mouseDown = false;
            const auto t = mouseTouch(e.button.x, e.button.y);
            host::touchesEnded({&t, 1});
          }
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          int w = options->width, h = options->height;
          SDL_GetWindowSize(window, &w, &h);
          // SDL gives finger positions as fractions of the window, so 0.5 in a window 1280 wide
          // becomes 640. The remainder keeps SDL's 64-bit id within an int, and the added 1 keeps
          // it off the mouse's 0: id 1000003 becomes 4.
          const host::TouchInput t{int(e.tfinger.fingerId % 1000000) + 1, e.tfinger.x * float(w), e.tfinger.y * float(h)};
          if (e.type == SDL_FINGERDOWN) host::touchesBegan({&t, 1});
          if (e.type == SDL_FINGERMOTION) host::touchesMoved({&t, 1});
          if (e.type == SDL_FINGERUP) host::touchesEnded({&t, 1});
          break;
        }
        case SDL_KEYDOWN:
          // Repeats are dropped, so holding the key down goes back once.
          if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                                e.key.keysym.sym == SDLK_AC_BACK))
            host::backKey();
          break;
        case SDL_WINDOWEVENT:
          // What the window showed may be gone.
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
              e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            director.renderer().invalidateFrame();
          // The launch's layout in the largest box of the launch window's shape, as on a phone.
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) shell::surfaceChanged(e.window.data1, e.window.data2);
          // The flag pairs the calls: one return to the window may send both RESTORED and SHOWN,
          // but only the first brings the game to the foreground.
          if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised) {
            minimised = true;
            host::enterBackground();
          } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                     minimised) {
            minimised = false;
            host::enterForeground();
          }
          break;
        default: break;
      }
    }
    if (quit) break;
    const Uint64 now = SDL_GetPerformanceCounter();
    // Measured from one pass to the next, so it includes the swap and any delay below.
    const double dt = double(now - last) / ticks;
    last = now;
    if (!kept) director.renderer().setBackBufferAge(backBuffer.frameStarting());
    host::frame(dt);
    // An undrawn frame is not swapped, which leaves the last picture showing. SDL swaps the whole
    // window only when swapWithDamage has not done the swap itself.
    if (director.frameDrawn() && !backBuffer.swapWithDamage()) SDL_GL_SwapWindow(window);
    backBuffer.frameEnded(director.frameDrawn());
    // With nothing moving, the loop wakes about 20 times a second to look for events, so input may
    // wait up to 50 ms.
    if (minimised || !director.isAnimating()) {
      SDL_Delay(50);
      continue;
    }
    // Keep to the director's frame interval where the display does not pace us (no vsync).
    const double spent = double(SDL_GetPerformanceCounter() - now) / ticks;
    // With an interval of 16.7 ms and 4 ms spent, 12.7 ms remain and the delay is 12. Where the
    // swap waited for the display, little or nothing is left and no delay is added.
    const double rest = director.animationInterval() - spent;
    if (rest > 0.001) SDL_Delay(Uint32(rest * 1000));
  }

  director.store().flush();
  if (options->dumpStore)
    for (const std::string& line : shell::storeDumpLines(director.store())) std::cout << line << "\n";
  // The order matters: the game and its GL renderer go while the context is still current, then
  // the context, its window and SDL. The store is flushed and dumped before this, while the
  // director still has it.
  director.reset();
  director.setRenderer(makeNullRenderer());
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
