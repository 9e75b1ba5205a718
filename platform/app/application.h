#pragma once
// The application object a game derives from: the engine calls its launch handler once when it
// is run, and relays the app going to the background and coming back.
namespace engine {

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* shared();
  // Calls the launch handler; returns its result.
  bool run();

  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
