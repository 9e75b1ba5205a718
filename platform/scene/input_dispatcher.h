#pragma once
// Delivers touches and the back key to the layers that asked for them. Each handler is held
// while it is called; one that switched itself off, or left, during the same event is skipped.
#include <functional>
#include <map>
#include <set>
#include <span>
#include <vector>

#include "platform/app/host_input.h"
#include "platform/base/ref.h"
#include "platform/scene/touch.h"

namespace engine {

class Layer;

class InputDispatcher {
 public:
  // Converts view pixels into GL points.
  using ViewToGL = std::function<Point(Point)>;
  // Brings a view location that lies off the view back to it (or near it).
  using ClampToView = std::function<Point(Point)>;
  // Whether a touch may begin at a view point (not in a letterbox band).
  using TakesTouchAt = std::function<bool(Point)>;
  InputDispatcher(ViewToGL viewToGL, ClampToView clampToView, TakesTouchAt takesTouchAt = nullptr)
      : viewToGL_(std::move(viewToGL)), clampToView_(std::move(clampToView)), takesTouchAt_(std::move(takesTouchAt)) {}

  void addTouchHandler(Layer* layer);
  void removeTouchHandler(Layer* layer);
  void addKeyHandler(Layer* layer);
  void removeKeyHandler(Layer* layer);
  bool hasTouchHandler(const Layer* layer) const;

  enum class Phase { Began, Moved, Ended, Cancelled };
  // `deliver` false: the touches are tracked but no handler is called (during a transition).
  // A touch whose beginning was not delivered is never delivered, to the end of its life.
  void dispatchTouches(Phase phase, std::span<const host::TouchInput> touches, bool deliver);
  // A new scene takes input: the fingers now down began on another screen.
  void withholdActiveTouches();
  // A finger is down.
  bool hasActiveTouches() const { return !touches_.empty(); }
  void dispatchBackKey(const std::function<bool(Layer*)>& accepts);
  // Whether the back key, pressed now, would reach a layer for which `test` holds.
  bool backKeyWouldReach(const std::function<bool(const Layer*)>& test) const;
  void clear();

 private:
  struct Entry {
    RefPtr<Layer> layer;
    bool removed = false;
  };
  static void add(std::vector<Entry>& list, Layer* layer);
  void remove(std::vector<Entry>& list, Layer* layer);
  int dispatching_ = 0;

  ViewToGL viewToGL_;
  ClampToView clampToView_;
  TakesTouchAt takesTouchAt_;
  std::vector<Entry> touchHandlers_;
  std::vector<Entry> keyHandlers_;
  std::map<int, Touch> touches_;
  std::set<int> withheld_;
};

}  // namespace engine
