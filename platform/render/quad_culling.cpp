#include "platform/render/quad_culling.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float area(const QuadBounds& b) { return (b.maxX - b.minX) * (b.maxY - b.minY); }

// Corners bottom-left, bottom-right, top-left, top-right, on the axes.
bool isAxisAligned(const Quad& q) {
  return q.v[0].y == q.v[1].y && q.v[2].y == q.v[3].y && q.v[0].x == q.v[2].x && q.v[1].x == q.v[3].x;
}

bool fullAlpha(const Quad& q) {
  return std::all_of(std::begin(q.v), std::end(q.v), [](const Vertex& v) { return v.a == 255; });
}

bool allZero(const Quad& q) {
  return std::all_of(std::begin(q.v), std::end(q.v),
                     [](const Vertex& v) { return v.r == 0 && v.g == 0 && v.b == 0 && v.a == 0; });
}

}  // namespace

QuadBounds quadBounds(const Quad& q) {
  QuadBounds b{q.v[0].x, q.v[0].y, q.v[0].x, q.v[0].y};
  for (const Vertex& v : q.v) {
    b.minX = std::min(b.minX, v.x);
    b.minY = std::min(b.minY, v.y);
    b.maxX = std::max(b.maxX, v.x);
    b.maxY = std::max(b.maxY, v.y);
  }
  return b;
}

float quadArea(const Quad& q) {
  // The two triangles the quad is drawn as: (0, 1, 2) and (2, 1, 3).
  auto twice = [&](int a, int b, int c) {
    return std::fabs((q.v[b].x - q.v[a].x) * (q.v[c].y - q.v[a].y) - (q.v[c].x - q.v[a].x) * (q.v[b].y - q.v[a].y));
  };
  return (twice(0, 1, 2) + twice(2, 1, 3)) / 2;
}

bool changesNoPixel(BlendFunc blend, const Quad& q, Size target) {
  if (quadArea(q) == 0) return true;
  const QuadBounds b = quadBounds(q);
  // Not finite: left to the GPU as it always was.
  if (!std::isfinite(b.minX) || !std::isfinite(b.minY) || !std::isfinite(b.maxX) || !std::isfinite(b.maxY))
    return false;
  if (b.maxX <= 0 || b.maxY <= 0 || b.minX >= target.width || b.minY >= target.height) return true;
  // A source of nothing (premultiplied zero) adds nothing; these factors keep the destination.
  const bool keepsDestination =
      blend.dst == gl::ONE || blend.dst == gl::ONE_MINUS_SRC_ALPHA || blend.dst == gl::ONE_MINUS_SRC_COLOR;
  return keepsDestination && allZero(q);
}

bool replacesWhatIsUnder(BlendFunc blend, const Quad& q) {
  const bool sourceWhole = blend.src == gl::ONE || blend.src == gl::SRC_ALPHA;
  const bool destinationGone = blend.dst == gl::ONE_MINUS_SRC_ALPHA || blend.dst == gl::ZERO;
  return sourceWhole && destinationGone && fullAlpha(q);
}

bool Occluders::hides(const QuadBounds& b) const {
  for (size_t i = 0; i < count_; ++i) {
    const QuadBounds& r = rects_[i];
    if (b.minX >= r.minX && b.maxX <= r.maxX && b.minY >= r.minY && b.maxY <= r.maxY) return true;
  }
  return false;
}

void Occluders::add(const Quad& quad) {
  if (!isAxisAligned(quad)) return;
  const QuadBounds b = quadBounds(quad);
  if (!(area(b) > 0)) return;
  if (count_ < kKept) {
    rects_[count_++] = b;
    return;
  }
  auto smallest = std::min_element(rects_.begin(), rects_.end(),
                                   [](const QuadBounds& x, const QuadBounds& y) { return area(x) < area(y); });
  if (area(*smallest) < area(b)) *smallest = b;
}

}  // namespace engine
