#include "platform/app/application.h"

namespace engine {
namespace {
Application*& current() {
  static Application* app = nullptr;
  return app;
}
}  // namespace

Application::Application() { current() = this; }
Application::~Application() {
  if (current() == this) current() = nullptr;
}
Application* Application::shared() { return current(); }
bool Application::run() { return applicationDidFinishLaunching(); }

}  // namespace engine
