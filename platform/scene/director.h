#pragma once
// The director: owns the engine services, runs the frame loop (timers, actions, scene changes,
// drawing, the deferred-release pool) and the scene changes with their fades.
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/assets/asset_source.h"
#include "platform/audio/audio.h"
#include "platform/base/notification_center.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/gl_view.h"
#include "platform/scene/input_dispatcher.h"
#include "platform/scene/layer.h"
#include "platform/scene/scheduler.h"
#include "platform/share/picture_keeper.h"
#include "platform/store/key_value_store.h"

namespace engine {

class Director {
 public:
  static Director& shared();

  // Services, installed by the host before the game launches (or after reset(): textures
  // belong to the renderer that made them, so no scene may outlive a change of renderer).
  // Whatever is missing when first used is made: a null renderer, recording audio, an
  // in-memory store, an asset source with nothing in it.
  void setRenderer(std::unique_ptr<Renderer> renderer);
  void setAudio(std::unique_ptr<Audio> audio);
  void setStore(std::unique_ptr<KeyValueStore> store);
  void setAssets(std::shared_ptr<const AssetSource> assets);
  // Made on first use: files next to the store's file, or none for a store in memory.
  void setPictureKeeper(std::unique_ptr<PictureKeeper> keeper);
  // Assets as files below `root` (the desktop and headless hosts, tests).
  void setAssetRoot(std::filesystem::path root);
  Renderer& renderer();
  Audio& audio();
  KeyValueStore& store();
  PictureKeeper& pictureKeeper();
  TextureCache& textureCache();
  NotificationCenter& notificationCenter() { return notifications_; }
  const std::shared_ptr<const AssetSource>& assets();
  Scheduler& scheduler() { return scheduler_; }
  ActionManager& actionManager() { return actions_; }
  InputDispatcher& input() { return input_; }

  // The GL view, once the host has given one.
  void setView(GLView* view) { view_ = view; }
  GLView* view() const { return view_; }
  // The design frame in points (the window size the layout sees).
  Size winSize() const;
  // The pixels the last screen frame was drawn into (its viewport): the design frame's size
  // where there is no view.
  Size framePixels() const { return framePixels_; }

  void runWithScene(Scene* scene);
  // Replaces the running scene, through a fade to black and back when fadeSeconds > 0. A
  // request made while a fade runs waits for it; the last such request wins.
  void replaceScene(Scene* scene, double fadeSeconds = 0);
  Scene* runningScene() const { return running_.get(); }
  // The scene that is running or being faded in.
  Scene* currentScene() const;
  bool isInTransition() const { return transition_.has_value(); }

  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  void setAnimationInterval(double seconds);
  double animationInterval() const { return animationInterval_; }
  void setDisplayStats(bool on) { displayStats_ = on; }
  bool isDisplayingStats() const { return displayStats_; }
  // Ends the application: the host leaves its loop.
  void end();
  bool hasEnded() const { return ended_; }

  // One frame of dt seconds. After frames that moved something, dt is cut to 0.25 s (a stall
  // is not replayed as a jump). After a frame that needed no next one so soon (a host that
  // draws on request slept), what waited sees all of dt: a timer due in it fires, once; what
  // started since (input, a timer firing now) sees one frame interval at most.
  void mainLoop(double dt);
  // Time passed with no frame, as mainLoop counts it but drawing nothing: a host that draws on
  // request calls it before it delivers input after a sleep, so that the input meets the game
  // as it is now.
  void catchUp(double dt);
  // When the next frame can show something new, known after each frame and input: 0 (at once:
  // an action moves a node, a fade, a scene change waiting, a finger down), the seconds until
  // a timer is due, a waiting action wakes or the frame-rate readout shows its next figure, or
  // none (nothing will change until input or a lifecycle call; also while paused, stopped or
  // ended).
  std::optional<double> secondsUntilNextFrame() const;
  // Whether the last mainLoop drew a new screen frame. With the renderer skipping unchanged
  // frames, a frame that showed nothing new draws nothing: the host keeps the last one on
  // screen and must not swap.
  bool frameDrawn() const { return frameDrawn_; }
  // Called while a frame is drawn: the next frame is wanted at once, though nothing moves (a
  // still layer drawn directly this frame goes back to its copy in the next).
  void wantNextFrame() { nextFrameWanted_ = true; }
  uint64_t frameCount() const { return frames_; }
  // Time that has run (not while paused), in seconds: the clock of timers and actions.
  double elapsedTime() const { return elapsed_; }

  void handleTouches(InputDispatcher::Phase phase, std::span<const host::TouchInput> touches);
  void handleBackKey();
  // Whether the back key, pressed now, would end the game: the scene that takes it (during a
  // fade, the one coming in) has a layer whose back key ends the game.
  bool backKeyEndsGame() const;

  // After a new GL context is current: textures and render targets rebuilt.
  void reloadGraphics();
  // Releases every cached texture that no node uses (they reload from their files when next
  // needed): for the host's low-memory signal. The pictures' part of it runs by itself once a
  // replaced scene has gone, so a tour of every board holds only the running one's pictures.
  void releaseUnusedTextures();

  // Drops scenes, timers, actions, input and flags (not the services): a fresh start for tests,
  // and for a new game after the end.
  void reset();

 private:
  Director();
  ~Director();
  struct Transition {
    RefPtr<Scene> from, to;
    double duration = 0, elapsed = 0;
    bool switched = false;
  };
  struct Request {
    RefPtr<Scene> scene;
    double fade = 0;
  };
  void startRequest();
  void advance(double dt);
  void noteWhetherHostMaySleep();
  // A request that another replaces is never shown: what it set going goes with it.
  void overtakeRequest(Scene* next);
  void advanceTransition(double dt);
  void enterScene(Scene* scene);
  void exitScene(Scene* scene);
  void drawFrame();
  void drawStats(DrawContext& ctx);
  void releaseUnused(TextureCache::Unused which);
  Scene* sceneOf(const Node* node) const;

  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<PictureKeeper> pictureKeeper_;
  std::shared_ptr<const AssetSource> assets_;
  std::unique_ptr<TextureCache> textureCache_;
  NotificationCenter notifications_;
  InputDispatcher input_;
  Scheduler scheduler_;
  ActionManager actions_;
  GLView* view_ = nullptr;

  RefPtr<Scene> running_;
  std::optional<Transition> transition_;
  std::optional<Request> request_;
  bool paused_ = false;
  bool animating_ = true;
  bool ended_ = false;
  bool displayStats_ = false;
  double animationInterval_ = 1.0 / 60;
  uint64_t frames_ = 0;
  bool frameDrawn_ = false;
  Size framePixels_;
  bool nextFrameWanted_ = false;
  double elapsed_ = 0;
  bool slept_ = false;  // the last frame needed no next one at once
  bool sceneLeft_ = false;  // a scene has exited; its textures go once it is released
  RefPtr<Node> statsLabel_;
  double statsElapsed_ = 0;
  double lastDt_ = 0;
  uint64_t statsFrames_ = 0;
};

}  // namespace engine
