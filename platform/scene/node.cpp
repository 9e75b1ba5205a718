#include "platform/scene/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/log.h"
#include "platform/scene/actions.h"
#include "platform/scene/director.h"

namespace engine {

namespace {
uint64_t nextArrival() {
  static uint64_t counter = 0;
  return ++counter;
}
}  // namespace

Node* Node::create() { return createNode<Node>(); }

Node::~Node() {
  for (auto& child : children_) child->parent_ = nullptr;
}

void Node::addChild(Node* child, int zOrder, int tag) {
  if (!child || child == this) return;
  if (child->parent_) {
    log("addChild: node already has a parent; not added");
    return;
  }
  child->parent_ = this;
  child->zOrder_ = zOrder;
  child->arrival_ = nextArrival();
  if (tag != kInvalidTag) child->tag_ = tag;
  children_.emplace_back(child);
  childrenDirty_ = true;
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void Node::setZOrder(int z) {
  zOrder_ = z;
  if (parent_) parent_->childrenDirty_ = true;
}

void Node::removeChild(Node* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const RefPtr<Node>& c) { return c.get() == child; });
  if (it == children_.end()) return;
  RefPtr<Node> keep = *it;
  if (running_) keep->onExit();
  keep->cleanup();
  keep->parent_ = nullptr;
  children_.erase(std::find(children_.begin(), children_.end(), keep));
}

void Node::removeFromParent() {
  if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
  auto old = std::move(children_);
  children_.clear();
  for (auto& c : old) {
    if (running_) c->onExit();
    c->cleanup();
    c->parent_ = nullptr;
  }
}

Node* Node::getChildByTag(int tag) const {
  if (tag == kInvalidTag) return nullptr;
  for (const auto& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

AffineTransform Node::nodeToParentTransform() const {
  const Point anchorInPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  float x = position_.x, y = position_.y;
  if (ignoreAnchorForPosition_) {
    x += anchorInPoints.x;
    y += anchorInPoints.y;
  }
  // Hit tests build this for every marker on every move: unrotated nodes (nearly all) skip the
  // double-precision sine and cosine, which 32-bit ARM phones pay dearly for.
  float c = 1.f, s = 0.f;
  if (rotation_ != 0.f) {
    const double radians = -double(rotation_) * std::numbers::pi / 180.0;
    c = float(std::cos(radians));
    s = float(std::sin(radians));
  }
  AffineTransform t;
  t.a = c * scaleX_;
  t.b = s * scaleX_;
  t.c = -s * scaleY_;
  t.d = c * scaleY_;
  t.tx = x - (t.a * anchorInPoints.x + t.c * anchorInPoints.y);
  t.ty = y - (t.b * anchorInPoints.x + t.d * anchorInPoints.y);
  return t;
}

AffineTransform Node::nodeToWorldTransform() const {
  AffineTransform t = nodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
  return t;
}

Rect Node::boundingBox() const {
  return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

std::optional<Point> Node::convertToNodeSpace(Point worldPoint) const {
  if (!worldPoint.isFinite()) return std::nullopt;
  const auto inverse = nodeToWorldTransform().inverse();
  if (!inverse) return std::nullopt;
  const Point p = inverse->apply(worldPoint);
  if (!p.isFinite()) return std::nullopt;
  return p;
}

Point Node::convertToWorldSpace(Point localPoint) const {
  return nodeToWorldTransform().apply(localPoint);
}

void Node::runAction(Action* action) { Director::shared().actionManager().run(this, action); }
void Node::stopAllActions() { Director::shared().actionManager().stopAll(this); }
size_t Node::numberOfRunningActions() const {
  return Director::shared().actionManager().runningCount(this);
}
void Node::scheduleOnce(std::function<void()> callback, double delaySeconds) {
  Director::shared().scheduler().scheduleOnce(this, std::move(callback), delaySeconds);
}
void Node::unscheduleAll() { Director::shared().scheduler().unscheduleAll(this); }

void Node::onEnter() {
  running_ = true;
  const auto snapshot = children_;
  for (auto& c : snapshot) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
  const auto snapshot = children_;
  for (auto& c : snapshot) c->onEnterTransitionDidFinish();
}

void Node::onExit() {
  running_ = false;
  const auto snapshot = children_;
  for (auto& c : snapshot) c->onExit();
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAll();
  const auto snapshot = children_;
  for (auto& c : snapshot) c->cleanup();
}

void Node::sortChildrenIfNeeded() {
  if (!childrenDirty_) return;
  std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
    if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
    return a->arrival_ < b->arrival_;
  });
  childrenDirty_ = false;
}

void Node::visit(DrawContext& ctx, const AffineTransform& parentToTarget) {
  if (!visible_) return;
  sortChildrenIfNeeded();
  const AffineTransform toTarget = parentToTarget * nodeToParentTransform();
  // Children may be removed by nothing during a draw, but hold them anyway.
  const auto snapshot = children_;
  size_t i = 0;
  for (; i < snapshot.size() && snapshot[i]->zOrder_ < 0; ++i) snapshot[i]->visit(ctx, toTarget);
  draw(ctx, toTarget);
  for (; i < snapshot.size(); ++i) snapshot[i]->visit(ctx, toTarget);
}

void Node::drawRect(DrawContext& ctx, const AffineTransform& t, TextureId texture, BlendFunc blend,
                    Rect local, bool flipX) const {
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;  // v0: top of the image
  Rect r = local;
  // Clipping (scroll views) works on axis-aligned quads; rotated ones inside a clip are
  // dropped only when wholly outside.
  if (ctx.clip) {
    const Rect bounds = t.applyToRect(r);
    const Rect& c = *ctx.clip;
    if (bounds.maxX() <= c.minX() || bounds.minX() >= c.maxX() || bounds.maxY() <= c.minY() ||
        bounds.minY() >= c.maxY())
      return;
    if (t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0 && r.size.width > 0 && r.size.height > 0) {
      const auto inv = t.inverse();
      if (inv) {
        const Point lo = inv->apply({std::max(bounds.minX(), c.minX()), std::max(bounds.minY(), c.minY())});
        const Point hi = inv->apply({std::min(bounds.maxX(), c.maxX()), std::min(bounds.maxY(), c.maxY())});
        u0 = (lo.x - r.minX()) / r.size.width;
        u1 = (hi.x - r.minX()) / r.size.width;
        v1 = 1 - (lo.y - r.minY()) / r.size.height;
        v0 = 1 - (hi.y - r.minY()) / r.size.height;
        r = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
      }
    }
  }
  if (flipX) {
    u0 = 1 - u0;
    u1 = 1 - u1;
  }
  const float alpha = opacity_ / 255.f;
  const uint8_t pr = uint8_t(std::lround(color_.r * alpha)), pg = uint8_t(std::lround(color_.g * alpha)),
                pb = uint8_t(std::lround(color_.b * alpha)), pa = opacity_;
  const Point corners[4] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}),
                            t.apply({r.minX(), r.maxY()}), t.apply({r.maxX(), r.maxY()})};
  const float us[4] = {u0, u1, u0, u1};
  const float vs[4] = {v1, v1, v0, v0};
  Quad q;
  for (int k = 0; k < 4; ++k) q.v[k] = {corners[k].x, corners[k].y, us[k], vs[k], pr, pg, pb, pa};
  ctx.renderer.drawQuad(texture, blend, q);
}

}  // namespace engine
