#pragma once
// The game's application object: the launch, and what happens when the app goes to the
// background and comes back.
#include "platform/app/application.h"
#include "platform/base/geometry.h"

namespace shell {

class AppDelegate : public engine::Application {
 public:
  ~AppDelegate() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};

// The design frame the engine lays the scene out in for the current screen class.
engine::Size designResolutionFor(float screenWidth, float screenHeight);

}  // namespace shell
