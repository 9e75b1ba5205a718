#include "shell/native_entry.h"

#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "shell/app_delegate.h"
#include "shell/native_entry_testing.h"

namespace shell {

namespace {
// Lives until the process ends; only tests forget it.
AppDelegate* application = nullptr;
}  // namespace

void nativeInit(int width, int height) {
  auto& director = engine::Director::shared();
  if (!director.view()) {
    engine::GLView::shared().setFrameSize(float(width), float(height));
    if (!application) application = new AppDelegate();
    application->run();
    return;
  }
  // The GL context was recreated: rebuild what lived in it, and tell whoever listens.
  director.reloadGraphics();
  director.notificationCenter().post("event_come_to_foreground");
}

void resetLaunchForTests() {
  delete application;
  application = nullptr;
}

}  // namespace shell
