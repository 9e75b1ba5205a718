#include "shell/app_delegate.h"

#include "platform/base/log.h"
#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "shell/children.h"
#include "shell/device_profile.h"
#include "shell/game_settings.h"
#include "shell/parent_settings.h"
#include "shell/practice_time.h"
#include "shell/screen_registry.h"

namespace shell {

AppDelegate::~AppDelegate() = default;

namespace {

// The run's child when the host names one, else the child chosen last; seeded as they start.
void startingChildPlays(engine::KeyValueStore& store) {
  Child child = lastChosenChild(store);
  if (const std::string& name = gameSettings().child; !name.empty()) {
    const ChildChange named = childNamed(store, name);
    if (named.child) child = *named.child;
    else engine::log("children: no child %s: %s", name.c_str(), named.problem.c_str());
  }
  playAs(store, child);
}

}  // namespace

engine::Size designResolutionFor(float screenWidth, float screenHeight) {
  // The small landscape classes lay everything out in a 480 x 320 frame (the scale factors
  // map 1024 x 768 onto it), so their design frame must be that size to fill the window.
  if (screenWidth == 480.f && screenHeight == 320.f) return {480.f, 320.f};
  return {1024.f, 768.f};
}

bool AppDelegate::applicationDidFinishLaunching() {
  auto& director = engine::Director::shared();
  director.setView(&engine::GLView::shared());
  director.setDisplayStats(true);

  const engine::Size win = director.winSize();
  engine::log("----------------------------------");
  engine::log("SCREEN SIZE WIDTH : %2.0f", double(win.width));
  engine::log("SCREEN SIZE HEIGHT : %2.0f", double(win.height));
  engine::log("----------------------------------");

  applyScreenClass(classifyWindow(win.width, win.height));

  const engine::Size design = designResolutionFor(screenSize.width, screenSize.height);
  engine::GLView::shared().setDesignResolutionSize(design.width, design.height,
                                                   engine::ResolutionPolicy::ExactFit);

  startingChildPlays(director.store());

  // Music the parents switched off is never started, so no music call reaches the back end.
  auto& audio = director.audio();
  const bool music = parentSettingOn(director.store(), ParentSetting::Music);
  if (music) {
    audio.playBackgroundMusic(kMusicFile, true);
    audio.setBackgroundMusicVolume(1.0f);
  }
  audio.setEffectsVolume(effectsVolume(director.store()));

  director.setAnimationInterval(1.0 / 60);
  // Children who share the device find themselves first, unless the host named who plays.
  const bool pick = children(director.store()).size() >= 2 && gameSettings().child.empty();
  director.runWithScene(sceneOf(pick ? kChildPicker : kHomeScreen));
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  auto& director = engine::Director::shared();
  practiceAtBackground(director.store(), director.elapsedTime());
  director.stopAnimation();
  director.pause();
  // Muted rather than stopped, so the music picks up where it was.
  if (parentSettingOn(director.store(), ParentSetting::Music)) director.audio().setBackgroundMusicVolume(0.f);
  director.audio().setEffectsVolume(0.f);
}

void AppDelegate::applicationWillEnterForeground() {
  auto& director = engine::Director::shared();
  director.startAnimation();
  director.resume();
  practiceAtForeground(director.elapsedTime());
  if (MUSIC) {
    if (parentSettingOn(director.store(), ParentSetting::Music)) director.audio().setBackgroundMusicVolume(1.0f);
    director.audio().setEffectsVolume(effectsVolume(director.store()));
  }
}

}  // namespace shell
