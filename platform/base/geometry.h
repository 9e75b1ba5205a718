#pragma once
// Points, sizes, rectangles, colours and 2D affine transforms shared by the whole engine.
#include <cmath>
#include <cstdint>
#include <optional>

namespace engine {

struct Point {
  float x = 0.f;
  float y = 0.f;
  constexpr Point() = default;
  constexpr Point(float px, float py) : x(px), y(py) {}
  friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Point operator*(Point a, float k) { return {a.x * k, a.y * k}; }
  friend constexpr bool operator==(Point a, Point b) = default;
  float length() const { return std::sqrt(x * x + y * y); }
  bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

struct Size {
  float width = 0.f;
  float height = 0.f;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  friend constexpr bool operator==(Size a, Size b) = default;
};

struct Rect {
  Point origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  float minX() const { return origin.x; }
  float minY() const { return origin.y; }
  float maxX() const { return origin.x + size.width; }
  float maxY() const { return origin.y + size.height; }
  // Edges count as inside. A non-finite point (or none at all) is never inside.
  bool containsPoint(Point p) const {
    if (!p.isFinite()) return false;
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  bool containsPoint(const std::optional<Point>& p) const { return p && containsPoint(*p); }
};

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  friend constexpr bool operator==(Color3B a, Color3B b) = default;
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  friend constexpr bool operator==(Color4B a, Color4B b) = default;
};

// Column-vector affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static AffineTransform identity() { return {}; }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this applied after `inner`.
  AffineTransform operator*(const AffineTransform& inner) const {
    return {a * inner.a + c * inner.b,   b * inner.a + d * inner.b,
            a * inner.c + c * inner.d,   b * inner.c + d * inner.d,
            a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  // None when the transform is singular (a node scaled to 0) or the result would not be finite.
  std::optional<AffineTransform> inverse() const;
  Rect applyToRect(const Rect& r) const;
};

// The largest box of the given shape (width / height) inside `outer`, in whole units, centred:
// how a frame is letterboxed on a surface of another shape.
Rect letterbox(Size outer, float aspect);
// The same for the shape of `shape` itself, exact for whole sizes (1280 x 720 in 1920 x 1080 fills it).
Rect letterbox(Size outer, Size shape);

}  // namespace engine
