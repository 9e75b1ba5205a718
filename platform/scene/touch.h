#pragma once
// Touches as the layers see them: view location (pixels, origin top left) and current,
// previous and starting locations in GL points (origin bottom left).
#include <vector>

#include "platform/base/geometry.h"

namespace engine {

class Touch {
 public:
  int id() const { return id_; }
  Point getLocationInView() const { return view_; }
  Point getLocation() const { return location_; }
  Point getPreviousLocation() const { return previous_; }
  Point getStartLocation() const { return start_; }

 private:
  friend class InputDispatcher;
  int id_ = 0;
  Point view_;
  Point location_;
  Point previous_;
  Point start_;
};

// The touches of one event; handlers take any one of them.
class TouchSet {
 public:
  explicit TouchSet(std::vector<Touch*> touches) : touches_(std::move(touches)) {}
  Touch* any() const { return touches_.empty() ? nullptr : touches_.front(); }
  size_t size() const { return touches_.size(); }
  auto begin() const { return touches_.begin(); }
  auto end() const { return touches_.end(); }

 private:
  std::vector<Touch*> touches_;
};

}  // namespace engine
