/*
 * Turns what a host reports into calls on the shared Director. The four touch functions differ
 * only in the phase they pass with the same span, and frame hands its time step on as given. Only
 * the background and foreground calls also reach the Application.
 */
#include "platform/app/host_input.h"

#include "platform/app/application.h"
#include "platform/scene/director.h"

namespace engine::host {

void touchesBegan(std::span<const TouchInput> t) { Director::shared().handleTouches(InputDispatcher::Phase::Began, t); }
void touchesMoved(std::span<const TouchInput> t) { Director::shared().handleTouches(InputDispatcher::Phase::Moved, t); }
void touchesEnded(std::span<const TouchInput> t) { Director::shared().handleTouches(InputDispatcher::Phase::Ended, t); }
void touchesCancelled(std::span<const TouchInput> t) {
  Director::shared().handleTouches(InputDispatcher::Phase::Cancelled, t);
}
void backKey() { Director::shared().handleBackKey(); }
void frame(double dtSeconds) { Director::shared().mainLoop(dtSeconds); }

void enterBackground() {
  // The context may be gone before we come back: keep what the render targets hold.
  Director::shared().renderer().saveRenderTargets();
  // There may be no application object yet or any more; the render targets above are saved either
  // way.
  if (auto* app = Application::shared()) app->applicationDidEnterBackground();
}

void lowMemory() { Director::shared().releaseUnusedTextures(); }

void enterForeground() {
  if (auto* app = Application::shared()) app->applicationWillEnterForeground();
}

}  // namespace engine::host
