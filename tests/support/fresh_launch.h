#pragma once
// The state a new process starts from, made in this one: director, view, launch and globals
// reset, then the services a launch needs with no window or sound card (the null renderer
// unless given another, recorded audio, a store in memory). The caller launches
// (shell::nativeInit) after it.
#include <filesystem>
#include <memory>

#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/render/renderer.h"
#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "platform/store/memory_store.h"
#include "shell/game_globals.h"
#include "shell/native_entry_testing.h"

namespace test_support {

inline void prepareFreshLaunch(const std::filesystem::path& assetRoot,
                               std::unique_ptr<engine::Renderer> renderer = engine::makeNullRenderer()) {
  auto& d = engine::Director::shared();
  d.reset();
  engine::GLView::shared().reset();
  shell::resetLaunchForTests();
  shell::resetGameGlobals();
  engine::setLogToStderr(false);
  d.setAssetRoot(assetRoot);
  d.setRenderer(std::move(renderer));
  d.setAudio(std::make_unique<engine::Audio>(std::make_unique<engine::RecordingAudio>(), d.assets()));
  d.setStore(engine::MemoryStore::create());
}

}  // namespace test_support
