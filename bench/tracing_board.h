/*
 * Building a TracingBoard resets the shared director, view and game globals, installs a renderer,
 * silent audio and an in-memory store, then runs the capital scene for one frame. Touches go
 * through the host input functions and take effect on the same shared engine. Since that state is
 * process-wide, only one board may exist at a time, and ok() must be checked before the scene is
 * used.
 */
#pragma once
// What the board benchmarks share: a fresh engine with a 1024 x 768 window, on a headless GL
// context or the null renderer, showing the capital board of one glyph, and touches sent to it.
// Run with TRACEGAME_ASSETS pointing at the staged assets (build/assets).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>

#include "platform/app/host_input.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/render/egl_headless.h"
#include "platform/render/gl_renderer.h"
#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "platform/store/key_value_store.h"
#include "platform/store/memory_store.h"
#include "shell/device_profile.h"
#include "shell/game_globals.h"
#include "shell/game_settings.h"
#include "shell/native_entry_testing.h"
#include "tracing/tracing_scene.h"

namespace bench {

inline std::filesystem::path assetRoot() {
  const char* env = std::getenv("TRACEGAME_ASSETS");
  return env && *env ? std::filesystem::path(env) : std::filesystem::path("build/assets");
}

enum class Drawing { Gl, Null };

class TracingBoard {
 public:
  explicit TracingBoard(int glyph, Drawing drawing = Drawing::Gl, const shell::GameSettings& settings = {}) {
    if (drawing == Drawing::Gl) {
      context_ = engine::EglHeadlessContext::create();
      // Each early return leaves scene_ null, which is what ok() reports.
      if (!context_) return;
    }
    auto& d = engine::Director::shared();
    d.reset();
    engine::GLView::shared().reset();
    shell::resetGameGlobals();
    shell::setGameSettingsForTests(settings);
    engine::setLogToStderr(false);
    auto renderer = drawing == Drawing::Null
                        ? engine::makeNullRenderer()
                        : engine::makeGlRenderer(engine::GlRendererOptions{.offscreenScreen = true});
    if (!renderer) return;
    d.setRenderer(std::move(renderer));
    d.setAssetRoot(assetRoot());
    d.setAudio(std::make_unique<engine::Audio>(std::make_unique<engine::RecordingAudio>(), d.assets()));
    d.setStore(engine::MemoryStore::create());
    auto& view = engine::GLView::shared();
    view.setFrameSize(1024, 768);
    // Window and design size are equal, so the scale is 1 on both axes.
    view.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    d.setView(&view);
    shell::applyScreenClass(shell::classifyWindow(1024, 768));
    // Must be set before the scene is created, as it selects the glyph.
    alphabetCNT = glyph;
    d.runWithScene(DrawCapitalA::scene());
    frame();
    // The tracing scene is expected as the first child of the running scene. A child of another
    // type makes the cast null, and ok() false.
    scene_ = dynamic_cast<TracingScene*>(d.runningScene()->getChildren().front().get());
  }
  // The body runs before context_ is destroyed, so whatever the reset and the drain release still
  // has its GL context.
  ~TracingBoard() {
    engine::Director::shared().reset();
    engine::ReleasePool::shared().drain();
    shell::setGameSettingsForTests({});
  }
  TracingBoard(const TracingBoard&) = delete;
  TracingBoard& operator=(const TracingBoard&) = delete;

  bool ok() const { return scene_ != nullptr; }
  TracingScene* scene() const { return scene_; }
  static void frame() { engine::host::frame(1.0 / 60); }
  // Touches at view pixels; at 1024 x 768 these are design points with y flipped.
  void down(float x, float y) { send(&engine::host::touchesBegan, x, y); }
  void move(float x, float y) { send(&engine::host::touchesMoved, x, y); }

 private:
  // Touch id 0 throughout, so a down and the moves after it belong to one finger. The span points
  // at a local and is valid only during the call.
  static void send(void (*phase)(std::span<const engine::host::TouchInput>), float x, float y) {
    const engine::host::TouchInput t{0, x, y};
    phase({&t, 1});
  }
  std::unique_ptr<engine::EglHeadlessContext> context_;
  TracingScene* scene_ = nullptr;
};

}  // namespace bench
