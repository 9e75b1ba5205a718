#pragma once
// A scroll view: shows its container through a fixed window, clipped to it, and moves the
// container when a finger drags inside the window; a flick glides on and slows down.
// Vertical or horizontal; without bounce the container never leaves its limits.
#include <vector>

#include "platform/scene/layer.h"

namespace engine {

class ScrollGlide;

class ScrollView : public Layer {
 public:
  enum class Direction { Horizontal, Vertical, Both };

  static ScrollView* create(Size viewSize, Node* container);
  std::string_view typeName() const override { return "ScrollView"; }

  void setDirection(Direction d) { direction_ = d; }
  Direction getDirection() const { return direction_; }
  void setBounceable(bool bounce) { bounceable_ = bounce; }
  bool isBounceable() const { return bounceable_; }
  void setViewSize(Size size);
  Size getViewSize() const { return viewSize_; }
  Node* getContainer() const { return container_; }

  // The container's position; with `animated` it moves there over 0.15 s.
  void setContentOffset(Point offset, bool animated = false);
  void setContentOffsetInDuration(Point offset, double seconds);
  Point getContentOffset() const;
  Point minContainerOffset() const;
  Point maxContainerOffset() const { return {0, 0}; }
  // Recomputes the limits after the container's size changed, and pulls it back inside them.
  void updateInset();
  // The window in world (GL) coordinates.
  Rect viewRectInWorld() const;
  bool isDragging() const { return dragging_; }

  int touchPriority() const override { return -1; }
  void onTouchesBegan(const TouchSet& touches) override;
  void onTouchesMoved(const TouchSet& touches) override;
  void onTouchesEnded(const TouchSet& touches) override;
  void onTouchesCancelled(const TouchSet& touches) override;
  void visit(DrawContext& ctx, const AffineTransform& parentToTarget) override;

 private:
  friend class ScrollGlide;
  Point clamp(Point offset) const;
  void glide(Point velocity);

  Node* container_ = nullptr;
  Size viewSize_;
  Direction direction_ = Direction::Both;
  bool bounceable_ = true;
  bool dragging_ = false;
  int dragTouch_ = -1;
  Point dragStart_;
  // Recent finger positions (parent frame) with their times, for the speed at release.
  struct Sample {
    double time;
    Point position;
  };
  std::vector<Sample> samples_;
  bool gliding_ = false;
};

}  // namespace engine
