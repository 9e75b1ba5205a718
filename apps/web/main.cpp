// The game in a web browser: WebGL 1 through Emscripten's HTML5 API on the page's canvas,
// pointer input from the page (index.html forwards mouse, touch and pen), Escape and Backspace
// as the back key, a hidden page as the background, progress in localStorage, sound through
// Web Audio. The page shows "tap to play" first; the game launches on that tap, since a
// browser starts sound only after a gesture.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

#include "platform/app/event_log.h"
#include "platform/app/host_input.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/replaying_renderer.h"
#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "platform/store/key_value_store.h"
#include "platform/store/json_slot_store.h"
#include "shell/late_assets.h"
#include "shell/native_entry.h"

using namespace engine;

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kStoreSlot = "tracegame.progress";

// The progress in localStorage, with the page told of each write: it asks for durable
// storage, for one, once a first star is stored.
class PageStore : public JsonSlotStore {
 public:
  using JsonSlotStore::JsonSlotStore;

 protected:
  void write(std::string_view key, std::string_view value) override {
    JsonSlotStore::write(key, value);
    const std::string k(key), v(value);
    EM_ASM({ if (Module.onStoreWrite) Module.onStoreWrite(UTF8ToString($0), UTF8ToString($1)); }, k.c_str(), v.c_str());
  }
};

// The game's layouts are landscape: the design frame's shape, used to letterbox a portrait
// window across its width.
constexpr double kLandscapeAspect = 768.0 / 1024.0;

struct PageState {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  int width = 0, height = 0;  // canvas pixels: the game's surface
  bool started = false;
  bool contextLost = false;
  bool hidden = false;
  bool testHook = false;  // the page asked for engine events and frame times
  double lastFrameMs = 0;
};

PageState& page() {
  static PageState state;
  return state;
}

double nowMs() { return emscripten_get_now(); }

// Sizes the canvas to the window in device pixels. Returns true when the pixel size changed.
bool layoutCanvas() {
  const double windowW = std::max(1.0, EM_ASM_DOUBLE({ return window.innerWidth; }));
  const double windowH = std::max(1.0, EM_ASM_DOUBLE({ return window.innerHeight; }));
  const double dpr = emscripten_get_device_pixel_ratio();
  emscripten_set_element_css_size(kCanvas, windowW, windowH);
  const int w = std::max(1, int(std::lround(windowW * dpr)));
  const int h = std::max(1, int(std::lround(windowH * dpr)));
  if (w == page().width && h == page().height) return false;
  page().width = w;
  page().height = h;
  emscripten_set_canvas_element_size(kCanvas, w, h);
  return true;
}

// A launch takes the window's shape, or, in a portrait window, a landscape band across its
// width; the canvas around it shows the bands, where the page asks for the phone to be turned.
void launchOnCanvas(const shell::GameSettings* settings) {
  PageState& p = page();
  const Size window(float(p.width), float(p.height));
  const Rect frame = p.height >= p.width ? letterbox(window, float(1.0 / kLandscapeAspect)) : Rect{0, 0, window.width, window.height};
  const int w = std::max(1, int(frame.size.width)), h = std::max(1, int(frame.size.height));
  GLView::shared().setFrameSize(float(w), float(h));
  if (settings) shell::nativeInit(w, h, *settings);
  else shell::nativeInit(w, h);
  GLView::shared().setSurfaceSize(window.width, window.height);
}

void frame() {
  PageState& p = page();
  const double now = nowMs();
  const double dt = (now - p.lastFrameMs) / 1000.0;
  p.lastFrameMs = now;
  if (p.contextLost || p.hidden) return;
  auto& director = Director::shared();
  host::frame(dt);
  if (p.testHook) {
    const double spent = nowMs() - now;
    EM_ASM({ Module.tgFrames.push([$0, $1]); if (Module.tgFrames.length > 2000) Module.tgFrames.shift(); }, now, spent);
  }
  EM_ASM({ if (!Module.tgFirstFrameAt) Module.tgFirstFrameAt = performance.now(); });
  if (director.hasEnded()) {
    emscripten_cancel_main_loop();
    director.store().flush();
    // The page stays when the game has ended: nothing of it may go on sounding.
    director.audio().stopBackgroundMusic();
    silenceWebAudio();
    EM_ASM({ if (Module.onGameEnded) Module.onGameEnded(); });
  }
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
  const bool back = std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "Backspace") == 0;
  if (!back) return EM_FALSE;
  if (page().started && !e->repeat) host::backKey();
  return EM_TRUE;  // Backspace must not navigate away
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  PageState& p = page();
  if (!p.started || bool(e->hidden) == p.hidden) return EM_FALSE;
  if (e->hidden) {
    host::enterBackground();
    p.hidden = true;
  } else {
    p.hidden = false;
    p.lastFrameMs = nowMs();
    // The page may have dropped the canvas's pixels while it was hidden.
    Director::shared().renderer().invalidateFrame();
    host::enterForeground();
  }
  return EM_FALSE;
}

EM_BOOL onContextLost(int, const void*, void*) {
  PageState& p = page();
  p.contextLost = true;
  Director::shared().renderer().contextLost();
  return EM_TRUE;  // lets the browser restore it
}

EM_BOOL onContextRestored(int, const void*, void*) {
  PageState& p = page();
  p.contextLost = false;
  emscripten_webgl_make_context_current(p.context);
  // The same path as a recreated surface on a device: graphics reloaded, paint restored.
  if (p.started) {
    shell::nativeInit(p.width, p.height);
  } else {
    Director::shared().reloadGraphics();
  }
  p.lastFrameMs = nowMs();
  EM_ASM({ Module.tgContextRestores = (Module.tgContextRestores || 0) + 1; });
  return EM_TRUE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
  PageState& p = page();
  if (!layoutCanvas() || !p.started) return EM_FALSE;
  // As a resized surface on a phone: the launch's layout in the largest box of its shape.
  shell::surfaceChanged(p.width, p.height);
  Director::shared().renderer().invalidateFrame();
  return EM_FALSE;
}

// Engine events for the browser tests, as the headless player's --events writes them.
void installTestHook() {
  setTraceSink([](std::string_view kind, const TraceFields& fields) {
    std::ostringstream line;
    writeEventJson(line, nowMs() / 1000.0, kind, fields);
    const std::string text = line.str();
    EM_ASM({ Module.tgEvents.push(JSON.parse(UTF8ToString($0))); }, text.c_str());
  });
}

// The page's letters setting (?letters=MODEL), which it leaves in Module.letters. One too long
// to fit is kept marked as cut, so that it can never pass for a model's id.
std::string pageLetters() {
  char text[64] = {};
  const int length = EM_ASM_INT(
      {
        const s = String(Module.letters || "");
        stringToUTF8(s, $0, $1);
        return lengthBytesUTF8(s);
      },
      text, int(sizeof text));
  std::string letters = text;
  if (length >= int(sizeof text)) letters += "...";
  return letters;
}

}  // namespace

extern "C" {

// Called by the page on its "tap to play" tap, after the audio was unlocked.
EMSCRIPTEN_KEEPALIVE void tracegame_start() {
  PageState& p = page();
  if (p.started || p.contextLost) return;
  p.started = true;
  shell::GameSettings settings;
  settings.letters = shell::lettersAskedFor(pageLetters());
  launchOnCanvas(&settings);
  p.lastFrameMs = nowMs();
  emscripten_set_main_loop(frame, 0, 0);
}

// Called by the page's "play again" tap after the game ended: the game starts afresh, as a new
// launch of the app would, on the same page, canvas, store and sound.
EMSCRIPTEN_KEEPALIVE void tracegame_restart() {
  PageState& p = page();
  auto& director = Director::shared();
  if (!p.started || !director.hasEnded() || p.contextLost) return;
  // The same new game as an Android app's relaunch after the end.
  shell::clearEndedGame();
  launchOnCanvas(nullptr);
  p.lastFrameMs = nowMs();
  emscripten_set_main_loop(frame, 0, 0);
}

// One pointer event in canvas pixels: 0 down, 1 move, 2 up, 3 cancel.
EMSCRIPTEN_KEEPALIVE void tracegame_pointer(int phase, int id, float x, float y) {
  PageState& p = page();
  if (!p.started) return;
  // A lost context still takes every event: the checkpoints count, and what is painted
  // meanwhile is kept and drawn once the context is back.
  const host::TouchInput touch{id, x, y};
  switch (phase) {
    case 0: host::touchesBegan({&touch, 1}); break;
    case 1: host::touchesMoved({&touch, 1}); break;
    case 2: host::touchesEnded({&touch, 1}); break;
    default: host::touchesCancelled({&touch, 1}); break;
  }
}

// Called by the page once the later package's files are in the file system.
EMSCRIPTEN_KEEPALIVE void tracegame_late_assets_arrived() { shell::lateAssetsArrived(); }

}  // extern "C"

int main() {
  PageState& p = page();
  p.testHook = EM_ASM_INT({ return Module.tgEvents ? 1 : 0; }) != 0;
  if (p.testHook) installTestHook();
  layoutCanvas();

  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_FALSE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;
  attrs.majorVersion = 1;
  attrs.minorVersion = 0;
  p.context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (p.context <= 0 || emscripten_webgl_make_context_current(p.context) != EMSCRIPTEN_RESULT_SUCCESS) {
    log("web: WebGL is not available in this browser");
    EM_ASM({ if (Module.onGameFailed) Module.onGameFailed("WebGL is not available"); });
    return 1;
  }

  auto& director = Director::shared();
  director.setAssetRoot("/assets");
  // The browser may take the context away at any moment, with no chance to read the paint
  // back then: the render targets are repainted from their kept quads instead.
  auto renderer = makeReplayingRenderer(makeGlRenderer());
  if (!renderer) {
    EM_ASM({ if (Module.onGameFailed) Module.onGameFailed("WebGL shaders do not build"); });
    return 1;
  }
  // A frame that shows nothing new draws nothing, and the page keeps the canvas as it was.
  renderer->setSkipUnchangedFrames(true);
  director.setRenderer(std::move(renderer));
  director.setAudio(std::make_unique<Audio>(makeWebAudio(director.assets()), director.assets()));
  director.setStore(std::make_unique<PageStore>(makeLocalStorage(), kStoreSlot));
  director.setPictureKeeper(makeDownloadPictureKeeper());
  // The page fetches the pictures of the families few children start with after "tap to
  // play"; a board that needs them before they are in waits behind the page's loading bar.
  shell::setLateAssetHost([] { EM_ASM({ if (Module.onLateAssetsNeeded) Module.onLateAssetsNeeded(); }); });

  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKeyDown);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, onContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_FALSE, onContextRestored);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);

  EM_ASM({ if (Module.onGameReady) Module.onGameReady(); });
  return 0;
}
