#include "shell/native_entry.h"

#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "shell/app_delegate.h"
#include "shell/device_profile.h"
#include "shell/game_globals.h"
#include "shell/native_entry_testing.h"

namespace shell {

namespace {
// Both live until the process ends; only tests forget them.
AppDelegate* application = nullptr;
GameSettings settingsOfThisRun;
}  // namespace

const GameSettings& gameSettings() { return settingsOfThisRun; }

void clearEndedGame() {
  auto& director = engine::Director::shared();
  if (!director.hasEnded()) return;
  director.reset();
  director.releaseUnusedTextures();
  engine::GLView::shared().reset();
  resetSelection();
}

void nativeInit(int width, int height, const GameSettings& settings) {
  auto& director = engine::Director::shared();
  clearEndedGame();
  if (!director.view()) {
    settingsOfThisRun = settings;
    engine::GLView::shared().setFrameSize(float(width), float(height));
    if (!application) application = new AppDelegate();
    application->run();
    return;
  }
  // The GL context was recreated: rebuild what lived in it, and tell whoever listens.
  director.reloadGraphics();
  surfaceChanged(width, height);
}

void surfaceChanged(int width, int height) {
  // The profile and the layout stay the launch's; a surface of another size shows them in a
  // box of the launch window's shape.
  engine::GLView::shared().setSurfaceSize(float(width), float(height));
  engine::Director::shared().notificationCenter().post("event_come_to_foreground");
}

void resetLaunchForTests() {
  delete application;
  application = nullptr;
  settingsOfThisRun = {};
}

void setGameSettingsForTests(const GameSettings& settings) { settingsOfThisRun = settings; }

}  // namespace shell
