#pragma once
// The scene graph's node: a transform, a look, children drawn by z then insertion order, a
// tag, and the actions and one-shot timers that run on it while it is in the running scene.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/ref.h"
#include "platform/render/renderer.h"

namespace engine {

class Action;

// What a visit draws into: the renderer and, inside a scroll view, the window that clips.
struct DrawContext {
  Renderer& renderer;
  std::optional<Rect> clip;  // in the current target's point space
};

class Node : public RefCounted {
 public:
  static constexpr int kInvalidTag = -1;

  static Node* create();
  virtual bool init() { return true; }
  // The class name shown in the event log ("scene" events name the class of a scene's layer).
  virtual std::string_view typeName() const { return "Node"; }

  // Tree. A node has at most one parent; adding a node that has one moves nothing (logged).
  void addChild(Node* child) { addChild(child, 0); }
  void addChild(Node* child, int zOrder) { addChild(child, zOrder, kInvalidTag); }
  void addChild(Node* child, int zOrder, int tag);
  void removeFromParent();
  void removeChild(Node* child);
  void removeAllChildren();
  Node* getChildByTag(int tag) const;
  const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
  Node* getParent() const { return parent_; }
  int getZOrder() const { return zOrder_; }
  void setZOrder(int z);

  // Geometry.
  void setPosition(Point p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  Point getPosition() const { return position_; }
  void setPositionX(float x) { position_.x = x; }
  void setPositionY(float y) { position_.y = y; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  void setRotation(float degreesClockwise) { rotation_ = degreesClockwise; }
  float getRotation() const { return rotation_; }
  void setAnchorPoint(Point a) { anchor_ = a; }
  Point getAnchorPoint() const { return anchor_; }
  // Layers and scenes are placed by their lower-left corner but scale about their anchor.
  void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorForPosition_ = ignore; }
  virtual void setContentSize(Size s) { contentSize_ = s; }
  Size getContentSize() const { return contentSize_; }

  AffineTransform nodeToParentTransform() const;
  AffineTransform nodeToWorldTransform() const;
  // The content rectangle in the parent's frame (axis-aligned bounds).
  Rect boundingBox() const;
  // A point of the world (screen, GL points) in this node's frame; none when a node on the way
  // is scaled to 0 (or the result is not finite), so such a point hits nothing.
  std::optional<Point> convertToNodeSpace(Point worldPoint) const;
  Point convertToWorldSpace(Point localPoint) const;

  // Look.
  void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(Color3B c) { color_ = c; }
  Color3B getColor() const { return color_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

  // Actions and one-shot timers; they run while the node is in the running scene.
  void runAction(Action* action);
  void stopAllActions();
  size_t numberOfRunningActions() const;
  void scheduleOnce(std::function<void()> callback, double delaySeconds);
  template <class T>
  void scheduleOnce(void (T::*method)(), double delaySeconds) {
    T* self = static_cast<T*>(this);
    scheduleOnce([self, method] { (self->*method)(); }, delaySeconds);
  }
  void unscheduleAll();

  // Lifecycle, called by the director as scenes come and go.
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExit();
  // Stops actions and timers of this node and its children.
  virtual void cleanup();
  bool isRunning() const { return running_; }

  // Drawing: children with z < 0, this node, then the others.
  virtual void visit(DrawContext& ctx, const AffineTransform& parentToTarget);
  virtual void draw(DrawContext& ctx, const AffineTransform& nodeToTarget) {}

 public:
  Node() = default;

 protected:
  ~Node() override;

  // Draws a textured rectangle of this node's frame, tinted by colour and opacity.
  void drawRect(DrawContext& ctx, const AffineTransform& nodeToTarget, TextureId texture,
                BlendFunc blend, Rect local, bool flipX = false) const;

 private:
  void sortChildrenIfNeeded();

  Node* parent_ = nullptr;
  std::vector<RefPtr<Node>> children_;
  bool childrenDirty_ = false;
  int zOrder_ = 0;
  uint64_t arrival_ = 0;
  int tag_ = kInvalidTag;

  Point position_;
  float scaleX_ = 1.f, scaleY_ = 1.f;
  float rotation_ = 0.f;
  Point anchor_;
  bool ignoreAnchorForPosition_ = false;
  Size contentSize_;

  bool visible_ = true;
  uint8_t opacity_ = 255;
  Color3B color_{255, 255, 255};
  bool running_ = false;
};

// Creates and initialises a node of type T, handing it to the deferred-release pool; null
// (and the object destroyed) when init fails.
template <class T, class... Args>
T* createNode(Args&&... args) {
  T* node = new T(std::forward<Args>(args)...);
  if (!node->init()) {
    node->release();
    return nullptr;
  }
  node->autorelease();
  return node;
}

}  // namespace engine
