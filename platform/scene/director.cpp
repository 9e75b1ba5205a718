#include "platform/scene/director.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/scene/label.h"
#include "platform/store/memory_store.h"

namespace engine {

Director& Director::shared() {
  static Director director;
  return director;
}

namespace {
// How far off the view a touch may land, in view pixels.
constexpr float kTouchMargin = 32;
// The longest step of a frame after frames that moved something.
constexpr double kLongestStep = 0.25;
// How often the frame-rate readout shows a new figure.
constexpr double kStatsRefresh = 0.5;
}  // namespace

Director::Director()
    : input_([this](Point view) { return view_ ? view_->viewToGL(view) : view; },
             [this](Point view) { return view_ ? view_->clampToFrame(view, kTouchMargin) : view; },
             [this](Point view) { return !view_ || view_->showsFrameAt(view); }) {
  // Statics die in the reverse order of their making: what the director's end still uses (the
  // release pool it drains, the view, the trace its parts log to) is made before it, so that it
  // outlives the director at exit.
  ReleasePool::shared();
  GLView::shared();
  traceEnabled();
}

Director::~Director() {
  transition_.reset();
  request_.reset();
  running_ = nullptr;
  input_.clear();
  ReleasePool::shared().drain();
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
  // Textures belong to the renderer that made them.
  statsLabel_ = nullptr;
  textureCache_.reset();
  renderer_ = std::move(renderer);
}

void Director::setAudio(std::unique_ptr<Audio> audio) { audio_ = std::move(audio); }
void Director::setStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }

void Director::setAssets(std::shared_ptr<const AssetSource> assets) {
  assets_ = std::move(assets);
  textureCache_.reset();
}

void Director::setAssetRoot(std::filesystem::path root) { setAssets(makeFileAssetSource(std::move(root))); }

const std::shared_ptr<const AssetSource>& Director::assets() {
  if (!assets_) assets_ = makeEmptyAssetSource();
  return assets_;
}

Renderer& Director::renderer() {
  if (!renderer_) renderer_ = makeNullRenderer();
  return *renderer_;
}

Audio& Director::audio() {
  // No back end: the calls are traced and nothing keeps them, so a long run does not grow.
  if (!audio_) audio_ = std::make_unique<Audio>(nullptr, assets());
  return *audio_;
}

KeyValueStore& Director::store() {
  if (!store_) store_ = MemoryStore::create();
  return *store_;
}

void Director::setPictureKeeper(std::unique_ptr<PictureKeeper> keeper) { pictureKeeper_ = std::move(keeper); }

PictureKeeper& Director::pictureKeeper() {
  if (!pictureKeeper_) {
    const std::filesystem::path& at = store().path();
    pictureKeeper_ = at.empty() ? makeNoPictureKeeper() : makeFolderPictureKeeper(at.parent_path());
  }
  return *pictureKeeper_;
}

TextureCache& Director::textureCache() {
  if (!textureCache_) textureCache_ = std::make_unique<TextureCache>(renderer(), assets());
  return *textureCache_;
}

Size Director::winSize() const {
  return view_ ? view_->getDesignResolutionSize() : GLView::shared().getDesignResolutionSize();
}

Scene* Director::currentScene() const {
  if (transition_) return transition_->to.get();
  return running_.get();
}

void Director::setAnimationInterval(double seconds) {
  if (std::isfinite(seconds) && seconds > 0) animationInterval_ = seconds;
}

void Director::end() {
  if (ended_) return;
  ended_ = true;
  trace("exit");
}

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  if (running_ || transition_) {
    replaceScene(scene);
    return;
  }
  overtakeRequest(scene);
  request_ = Request{RefPtr<Scene>(scene), 0};
}

void Director::replaceScene(Scene* scene, double fadeSeconds) {
  if (!scene) return;
  if (!std::isfinite(fadeSeconds) || fadeSeconds < 0) fadeSeconds = 0;
  overtakeRequest(scene);
  request_ = Request{RefPtr<Scene>(scene), fadeSeconds};
}

void Director::overtakeRequest(Scene* next) {
  if (!request_ || request_->scene.get() == next) return;
  RefPtr<Scene> overtaken = std::move(request_->scene);
  request_.reset();
  const bool shown = overtaken == running_ || (transition_ && (overtaken == transition_->from || overtaken == transition_->to));
  // Its timers and actions hold it and wait for it to run, which it now never will.
  if (!shown) overtaken->cleanup();
}

void Director::enterScene(Scene* scene) {
  // Fingers already down belong to the screen they went down on; touches that begin during a
  // fade are withheld as they come.
  input_.withholdActiveTouches();
  trace("scene", {{"name", std::string(scene->screenName())}});
  scene->onEnter();
}

void Director::exitScene(Scene* scene) {
  scene->onExit();
  scene->cleanup();
  sceneLeft_ = true;
}

void Director::startRequest() {
  if (!request_ || transition_) return;
  Request req = std::move(*request_);
  request_.reset();
  if (req.scene == running_) return;
  if (req.fade <= 0 || !running_) {
    RefPtr<Scene> old = running_;
    if (old) exitScene(old.get());
    running_ = req.scene;
    enterScene(running_.get());
    running_->onEnterTransitionDidFinish();
    return;
  }
  transition_ = Transition{running_, req.scene, req.fade, 0, false};
  enterScene(req.scene.get());
}

void Director::advanceTransition(double dt) {
  if (!transition_) return;
  Transition& t = *transition_;
  t.elapsed += dt;
  if (!t.switched && t.elapsed >= t.duration / 2 - 1e-7) {
    t.switched = true;
    RefPtr<Scene> from = t.from;
    running_ = t.to;
    if (from) exitScene(from.get());
  }
  if (transition_ && transition_->elapsed >= transition_->duration - 1e-7) {
    RefPtr<Scene> to = transition_->to;
    transition_.reset();
    running_ = to;
    to->onEnterTransitionDidFinish();
  }
}

void Director::advance(double dt) {
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  const double moving = std::min(dt, kLongestStep);
  const double waited = slept_ ? dt : moving;
  const double fresh = slept_ ? std::min(moving, animationInterval_) : moving;
  lastDt_ = waited;
  if (paused_) return;
  elapsed_ += waited;
  scheduler_.update(waited, fresh);
  actions_.update(waited, fresh);
  advanceTransition(moving);
}

void Director::catchUp(double dt) {
  if (ended_ || !animating_) return;
  advance(dt);
  scheduler_.markKnown();
  actions_.markKnown();
  // The sleep is spent: what the input starts now begins at the start of the next gap.
  slept_ = false;
}

void Director::noteWhetherHostMaySleep() {
  // Time away while paused is never the game's: the first frame back is cut short as ever.
  const auto next = secondsUntilNextFrame();
  slept_ = !paused_ && (!next || *next > 0);
}

std::optional<double> Director::secondsUntilNextFrame() const {
  if (ended_ || !animating_ || paused_) return std::nullopt;
  if (transition_ || request_ || nextFrameWanted_ || input_.hasActiveTouches()) return 0.0;
  std::optional<double> soonest = sooner(scheduler_.secondsUntilNext(), actions_.secondsUntilChange());
  // The readout's next figure: the frames run in its half second, few when the game sleeps.
  if (displayStats_) soonest = sooner(soonest, statsLabel_ ? std::max(0.0, kStatsRefresh - statsElapsed_) : 0.0);
  return soonest;
}

void Director::mainLoop(double dt) {
  frameDrawn_ = false;
  if (ended_ || !animating_) return;
  advance(dt);
  startRequest();
  drawFrame();
  ReleasePool::shared().drain();
  // The scene that left is held until its fade ends; after that nothing of it shows.
  // Rasterised labels stay: they are small, and the same ones come back on every entry of
  // their screen, which they keep fast.
  if (sceneLeft_ && !transition_) {
    sceneLeft_ = false;
    releaseUnused(TextureCache::Unused::Pictures);
  }
  ++frames_;
  scheduler_.markKnown();
  actions_.markKnown();
  noteWhetherHostMaySleep();
}

void Director::drawFrame() {
  nextFrameWanted_ = false;
  Renderer& r = renderer();
  const Size design = winSize();
  const Size surface = view_ ? view_->getSurfaceSize() : Size{};
  const Rect box = view_ ? view_->frameBox() : Rect{};
  if (surface.width > 0 && surface.height > 0 && box.size.width > 0 && box.size.height > 0) {
    // GL's origin is the lower-left corner.
    r.placeScreen({int(surface.width), int(surface.height), int(box.minX()), int(surface.height - box.maxY())});
    framePixels_ = {float(int(box.size.width)), float(int(box.size.height))};
  } else {
    r.placeScreen({});
    framePixels_ = {float(int(std::max(1.f, design.width))), float(int(std::max(1.f, design.height)))};
  }
  r.beginFrame(int(framePixels_.width), int(framePixels_.height), design);
  DrawContext ctx{r, std::nullopt};
  const AffineTransform identity;
  if (transition_) {
    const Transition& t = *transition_;
    const double half = t.duration / 2;
    Scene* shown = t.switched ? t.to.get() : t.from.get();
    if (shown) shown->visit(ctx, identity);
    double darkness = t.switched ? 1.0 - (t.elapsed - half) / half : t.elapsed / half;
    darkness = std::clamp(darkness, 0.0, 1.0);
    const uint8_t a = uint8_t(std::lround(darkness * 255));
    Quad q;
    const Point c[4] = {{0, 0}, {design.width, 0}, {0, design.height}, {design.width, design.height}};
    for (int k = 0; k < 4; ++k) q.v[k] = {c[k].x, c[k].y, 0, 0, 0, 0, 0, a};
    r.drawQuad(0, BlendFunc{}, q);
  } else if (running_) {
    running_->visit(ctx, identity);
  }
  if (displayStats_) drawStats(ctx);
  r.endFrame();
  frameDrawn_ = r.lastFrameDrawn();
}

// A small frame-rate readout in the lower-left corner, refreshed twice a second.
void Director::drawStats(DrawContext& ctx) {
  statsElapsed_ += lastDt_;
  ++statsFrames_;
  if (!statsLabel_ || statsElapsed_ >= kStatsRefresh - 1e-7) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f fps", statsElapsed_ > 0 ? statsFrames_ / statsElapsed_ : 0.0);
    if (!statsLabel_) {
      Label* label = Label::create(text, "Arial", 14);
      label->setAnchorPoint({0, 0});
      label->setPosition(4, 2);
      label->setOpacity(170);
      statsLabel_ = label;
    } else {
      static_cast<Label*>(statsLabel_.get())->setString(text);
    }
    statsElapsed_ = 0;
    statsFrames_ = 0;
  }
  statsLabel_->visit(ctx, AffineTransform::identity());
}

Scene* Director::sceneOf(const Node* node) const {
  while (node && node->getParent()) node = node->getParent();
  return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Director::handleTouches(InputDispatcher::Phase phase, std::span<const host::TouchInput> touches) {
  // Touches wait while a fade runs, as they would land on a screen that is going away.
  input_.dispatchTouches(phase, touches, !transition_ && !ended_);
}

void Director::handleBackKey() {
  if (ended_) return;
  Scene* target = currentScene();
  input_.dispatchBackKey([this, target](Layer* layer) { return sceneOf(layer) == target; });
}

bool Director::backKeyEndsGame() const {
  if (ended_) return false;
  const Scene* target = currentScene();
  return input_.backKeyWouldReach(
      [this, target](const Layer* layer) { return sceneOf(layer) == target && layer->backKeyEndsGame(); });
}

void Director::reloadGraphics() { renderer().contextRestored(); }

void Director::releaseUnusedTextures() { releaseUnused(TextureCache::Unused::PicturesAndText); }

void Director::releaseUnused(TextureCache::Unused which) {
  if (!textureCache_) return;
  const uint64_t before = renderer().textureBytes();
  const size_t released = textureCache_->removeUnusedTextures(which);
  if (released)
    log("textures: released %zu unused (%.1f MB), %.1f MB held", released, double(before - renderer().textureBytes()) / 1e6,
        double(renderer().textureBytes()) / 1e6);
}

void Director::reset() {
  transition_.reset();
  request_.reset();
  if (running_) {
    RefPtr<Scene> old = running_;
    running_ = nullptr;
    old->onExit();
    old->cleanup();
  }
  input_.clear();
  scheduler_ = Scheduler{};
  actions_ = ActionManager{};
  ReleasePool::shared().drain();
  paused_ = false;
  animating_ = true;
  ended_ = false;
  displayStats_ = false;
  animationInterval_ = 1.0 / 60;
  frames_ = 0;
  frameDrawn_ = false;
  nextFrameWanted_ = false;
  elapsed_ = 0;
  slept_ = false;
  sceneLeft_ = false;
  statsLabel_ = nullptr;
  view_ = nullptr;
  pictureKeeper_.reset();
}

}  // namespace engine
