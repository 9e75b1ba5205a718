#pragma once
// A list of points with a fixed capacity (appends beyond it are dropped).
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/ref.h"

namespace engine {

class PointArray : public RefCounted {
 public:
  static PointArray* create(size_t capacity) {
    auto* a = new PointArray(capacity);
    a->autorelease();
    return a;
  }
  bool append(Point p) {
    if (points_.size() >= capacity_) return false;
    points_.push_back(p);
    return true;
  }
  size_t count() const { return points_.size(); }
  size_t capacity() const { return capacity_; }
  // A point by index; (0, 0) outside the list.
  Point at(size_t i) const { return i < points_.size() ? points_[i] : Point{}; }

 private:
  explicit PointArray(size_t capacity) : capacity_(capacity) { points_.reserve(capacity); }
  size_t capacity_;
  std::vector<Point> points_;
};

}  // namespace engine
