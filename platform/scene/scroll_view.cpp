/*
 * Moves a container node behind a clipped window by changing its position. A touch that starts
 * inside the window becomes the one dragging finger; its moves shift the container and leave timed
 * samples. On release a bounceable view animates back inside the limits, while any other view may
 * turn the samples into a speed and hand it to a glide action on the container. Finger, glide and
 * offset animation all write the same position, so each stops the container's actions before
 * taking over.
 */
#include "platform/scene/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/actions.h"
#include "platform/scene/director.h"

namespace engine {

namespace {

// Drags shorter than this are taps: they never glide.
constexpr float kGlideMinDrag = 15.f;
constexpr float kGlideMinSpeed = 60.f;   // points per second
constexpr double kGlideFriction = 4.0;   // speed falls by e every 1/4 s
constexpr double kSpeedWindow = 0.1;     // seconds of samples that make the release speed

}  // namespace

// Moves the container on at a falling speed until it is slow or meets a limit. It holds the
// view, so the view outlives its glide.
class ScrollGlide : public Action {
 public:
  // gliding_ is true from construction to destruction of the action, not just while it steps.
  // view_ is released after the destructor's body, so the flag is cleared on a live view.
  ScrollGlide(ScrollView* view, Point velocity) : view_(view), velocity_(velocity) { view_->gliding_ = true; }
  ~ScrollGlide() override { view_->gliding_ = false; }
  double step(double dt) override {
    Node* c = target();
    const Point before = c->getPosition();
    const Point moved = before + velocity_ * float(dt);
    const Point next = view_->isBounceable() ? moved : view_->clamp(moved);
    c->setPosition(next);
    // The exponential makes the slowdown independent of frame length: two steps of 1/60 s slow it
    // as much as one of 1/30 s. A glide that starts at 400 points per second covers about 100
    // points and ends after about 1.1 s.
    velocity_ = velocity_ * float(std::exp(-kGlideFriction * dt));
    // At a limit clamp returns the same position and the glide ends. In a diagonal glide one axis
    // may rest at its limit while the other goes on.
    if (next == before || velocity_.length() < 5.f) done_ = true;
    return 0;
  }
  bool isDone() const override { return done_; }

 private:
  RefPtr<ScrollView> view_;
  Point velocity_;
  bool done_ = false;
};

ScrollView* ScrollView::create(Size viewSize, Node* container) {
  ScrollView* view = createNode<ScrollView>();
  view->setTouchEnabled(true);
  view->setViewSize(viewSize);
  if (!container) container = Layer::create();
  // container_ is a plain pointer; the reference that keeps the container alive is the one in the
  // child list.
  view->container_ = container;
  view->addChild(container);
  container->setPosition(0, 0);
  return view;
}

// The size is kept twice: limits, window and clipping read viewSize_, so setContentSize alone
// would not change them.
void ScrollView::setViewSize(Size size) {
  viewSize_ = size;
  setContentSize(size);
}

Point ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Point{}; }

Point ScrollView::minContainerOffset() const {
  if (!container_) return {};
  // A view 300 high over a container 1000 high gives -700, or -200 when the container is scaled to
  // 0.5.
  const Size c = container_->getContentSize();
  return {viewSize_.width - c.width * container_->getScaleX(),
          viewSize_.height - c.height * container_->getScaleY()};
}

Point ScrollView::clamp(Point offset) const {
  const Point lo = minContainerOffset(), hi = maxContainerOffset();
  // A container smaller than the view has a positive lower limit, say 300 - 200 = 100. The min
  // with hi turns it into 0, which pins the container there and keeps the range valid for
  // std::clamp.
  return {std::clamp(offset.x, std::min(lo.x, hi.x), hi.x), std::clamp(offset.y, std::min(lo.y, hi.y), hi.y)};
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  if (!container_) return;
  if (animated) {
    setContentOffsetInDuration(offset, 0.15);
    return;
  }
  container_->stopAllActions();
  container_->setPosition(bounceable_ ? offset : clamp(offset));
}

void ScrollView::setContentOffsetInDuration(Point offset, double seconds) {
  if (!container_) return;
  container_->stopAllActions();
  container_->runAction(MoveTo::create(seconds, bounceable_ ? offset : clamp(offset)));
}

void ScrollView::updateInset() {
  // The limits are worked out on each call to clamp, so nothing needs storing; a bounceable view
  // is left where it is.
  if (container_ && !bounceable_) container_->setPosition(clamp(container_->getPosition()));
}

Rect ScrollView::viewRectInWorld() const {
  return nodeToWorldTransform().applyToRect({0, 0, viewSize_.width, viewSize_.height});
}

void ScrollView::onTouchesBegan(const TouchSet& touches) {
  Touch* t = touches.any();
  // Further fingers are ignored until the first one ends or is cancelled.
  if (!t || dragging_ || !isVisible()) return;
  if (!viewRectInWorld().containsPoint(t->getLocation())) return;
  dragging_ = true;
  dragTouch_ = t->id();
  // A finger on a gliding grid stops it, as on a phone.
  if (gliding_ && container_) container_->stopAllActions();
  const auto start = getParent() ? getParent()->convertToNodeSpace(t->getLocation()) : t->getLocation();
  dragStart_ = start.value_or(Point{});
  samples_.assign(1, {Director::shared().elapsedTime(), dragStart_});
}

void ScrollView::onTouchesMoved(const TouchSet& touches) {
  if (!dragging_ || !container_) return;
  for (Touch* t : touches) {
    if (t->id() != dragTouch_) continue;
    const auto now = getParent() ? getParent()->convertToNodeSpace(t->getLocation()) : t->getLocation();
    const auto before = getParent() ? getParent()->convertToNodeSpace(t->getPreviousLocation()) : t->getPreviousLocation();
    if (!now || !before) return;
    // Both points are converted before subtracting, so the parent's scale is taken out: under a
    // parent scaled by 2, a finger move of 20 gives 10.
    Point delta = *now - *before;
    if (direction_ == Direction::Vertical) delta.x = 0;
    if (direction_ == Direction::Horizontal) delta.y = 0;
    container_->stopAllActions();
    const Point next = container_->getPosition() + delta;
    container_->setPosition(bounceable_ ? next : clamp(next));
    const double at = Director::shared().elapsedTime();
    samples_.push_back({at, *now});
    // The sample just added has age 0, so the list is never empty after this.
    std::erase_if(samples_, [at](const Sample& s) { return at - s.time > kSpeedWindow; });
  }
}

void ScrollView::onTouchesEnded(const TouchSet& touches) {
  for (Touch* t : touches)
    if (t->id() == dragTouch_) {
      dragging_ = false;
      dragTouch_ = -1;
      if (bounceable_) {
        setContentOffsetInDuration(clamp(getContentOffset()), 0.2);
        continue;
      }
      if (samples_.size() < 2 || (samples_.back().position - dragStart_).length() < kGlideMinDrag) continue;
      const Sample& first = samples_.front();
      // Example: samples 0.1 s and 60 points apart give 600 points per second. If 20 points arrive
      // within one frame, the span counts as 1/60 s and gives 1200 instead of a division by zero.
      const Sample& last = samples_.back();
      // Events of one frame share its time: count at least one frame.
      const double span = std::max(last.time - first.time, 1.0 / 60);
      Point velocity = (last.position - first.position) * float(1.0 / span);
      // The drag length above counts both axes, so a sideways swipe in a vertical view gets this
      // far; without its x part it falls below the minimum speed.
      if (direction_ == Direction::Vertical) velocity.x = 0;
      if (direction_ == Direction::Horizontal) velocity.y = 0;
      if (velocity.length() >= kGlideMinSpeed) glide(velocity);
    }
}

void ScrollView::glide(Point velocity) {
  if (!container_) return;
  container_->stopAllActions();
  auto* action = new ScrollGlide(this, velocity);
  action->autorelease();
  container_->runAction(action);
}

// A cancelled drag must also clear dragging_, or no later touch would be accepted; it may settle
// or glide like a lifted one.
void ScrollView::onTouchesCancelled(const TouchSet& touches) { onTouchesEnded(touches); }

void ScrollView::visit(DrawContext& ctx, const AffineTransform& parentToTarget) {
  if (!isVisible()) return;
  const AffineTransform toTarget = parentToTarget * nodeToParentTransform();
  Rect window = toTarget.applyToRect({0, 0, viewSize_.width, viewSize_.height});
  if (ctx.clip) {
    const Rect& outer = *ctx.clip;
    const float x0 = std::max(window.minX(), outer.minX()), y0 = std::max(window.minY(), outer.minY());
    const float x1 = std::min(window.maxX(), outer.maxX()), y1 = std::min(window.maxY(), outer.maxY());
    // Nested views clip to the overlap: x from 250 to 400 inside 0 to 300 leaves 250 to 300.
    // Windows that do not meet get size 0, not a negative one.
    window = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  const auto saved = ctx.clip;
  ctx.clip = window;
  Layer::visit(ctx, parentToTarget);
  // The context is shared with nodes visited later, which must not inherit this window.
  ctx.clip = saved;
}

}  // namespace engine
