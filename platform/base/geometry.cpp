#include "platform/base/geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::optional<AffineTransform> AffineTransform::inverse() const {
  const double det = double(a) * d - double(b) * c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return std::nullopt;
  const double inv = 1.0 / det;
  AffineTransform r;
  r.a = float(d * inv);
  r.b = float(-b * inv);
  r.c = float(-c * inv);
  r.d = float(a * inv);
  r.tx = float((double(c) * ty - double(d) * tx) * inv);
  r.ty = float((double(b) * tx - double(a) * ty) * inv);
  for (float v : {r.a, r.b, r.c, r.d, r.tx, r.ty})
    if (!std::isfinite(v)) return std::nullopt;
  return r;
}

Rect AffineTransform::applyToRect(const Rect& r) const {
  const Point p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                      apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Point& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

Rect letterbox(Size outer, float aspect) {
  if (!(aspect > 0) || !std::isfinite(aspect) || !(outer.width > 0) || !(outer.height > 0)) return {0, 0, outer.width, outer.height};
  float width = outer.width, height = std::floor(outer.width / aspect);
  if (height > outer.height) {
    height = outer.height;
    width = std::min(outer.width, std::floor(outer.height * aspect));
  }
  return {std::floor((outer.width - width) / 2), std::floor((outer.height - height) / 2), width, height};
}

Rect letterbox(Size outer, Size shape) {
  if (!(shape.width > 0) || !(shape.height > 0) || !std::isfinite(shape.width) || !std::isfinite(shape.height) ||
      !(outer.width > 0) || !(outer.height > 0))
    return {0, 0, outer.width, outer.height};
  // Cross products in double: no rounded ratio decides which side limits the box.
  const double ow = outer.width, oh = outer.height, sw = shape.width, sh = shape.height;
  double width = ow, height = std::floor(ow * sh / sw);
  if (ow * sh > oh * sw) {
    height = oh;
    width = std::min(ow, std::floor(oh * sw / sh));
  }
  return {float(std::floor((ow - width) / 2)), float(std::floor((oh - height) / 2)), float(width), float(height)};
}

}  // namespace engine
