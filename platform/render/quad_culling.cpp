/*
 * Works out from corners, colours and blend factors which quads leave a target unchanged and which
 * cover what lies beneath them. The free functions judge one quad at a time; Occluders carries
 * state between quads, filled by add and addPart and queried by hides and largestCover. A kept
 * rectangle counts as drawn above whatever is tested next, so quads must be visited from last to
 * first. No texture is looked at here: the caller has to know that a quad is opaque before adding
 * it.
 */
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
    // Taking each triangle's absolute value makes a mirrored quad count the same as an upright
    // one, and stops triangles of opposite winding from cancelling to 0.
    return std::fabs((q.v[b].x - q.v[a].x) * (q.v[c].y - q.v[a].y) - (q.v[c].x - q.v[a].x) * (q.v[b].y - q.v[a].y));
  };
  return (twice(0, 1, 2) + twice(2, 1, 3)) / 2;
}

std::optional<QuadBounds> boundsOfShownPart(const Quad& q, const UvBox& content) {
  // P = P0 + M (uv - uv0), M from the corners 1 and 2.
  const float tu1 = q.v[1].u - q.v[0].u, tv1 = q.v[1].v - q.v[0].v;
  const float tu2 = q.v[2].u - q.v[0].u, tv2 = q.v[2].v - q.v[0].v;
  const float det = tu1 * tv2 - tu2 * tv1;
  // A zero determinant means the corners' texture coordinates lie on one line, so the map cannot
  // be inverted.
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  const float ex1 = q.v[1].x - q.v[0].x, ey1 = q.v[1].y - q.v[0].y;
  const float ex2 = q.v[2].x - q.v[0].x, ey2 = q.v[2].y - q.v[0].y;
  auto at = [&](float u, float v) {
    const float du = u - q.v[0].u, dv = v - q.v[0].v;
    // Solves for the shares of the two edges that reach (u, v). With points (0,0) to (100,50), u 0
    // to 1 and v 1 at the bottom, det is -1; u = 0.25, v = 0 gives a = 0.25, b = 1, hence the
    // point (25, 50).
    const float a = (tv2 * du - tu2 * dv) / det, b = (tu1 * dv - tv1 * du) / det;
    return std::array<float, 2>{q.v[0].x + a * ex1 + b * ex2, q.v[0].y + a * ey1 + b * ey2};
  };
  // The fourth corner must follow the same map, or the quad is not a textured parallelogram.
  const auto fourth = at(q.v[3].u, q.v[3].v);
  const float size = std::fabs(ex1) + std::fabs(ey1) + std::fabs(ex2) + std::fabs(ey2);
  // The tolerance scales with the edges: 0.15 points for a 100 x 50 quad. Written as a negated <=,
  // the test also turns away NaN.
  if (!(std::fabs(fourth[0] - q.v[3].x) + std::fabs(fourth[1] - q.v[3].y) <= 1e-3f * size)) return std::nullopt;
  QuadBounds b{};
  bool first = true;
  for (const auto& p : {at(content.u0, content.v0), at(content.u1, content.v0), at(content.u0, content.v1),
                        at(content.u1, content.v1)}) {
    if (first) b = {p[0], p[1], p[0], p[1]};
    first = false;
    b.minX = std::min(b.minX, p[0]);
    b.minY = std::min(b.minY, p[1]);
    b.maxX = std::max(b.maxX, p[0]);
    b.maxY = std::max(b.maxY, p[1]);
  }
  return b;
}

bool changesNoPixel(BlendFunc blend, const Quad& q, Size target) {
  if (quadArea(q) == 0) return true;
  const QuadBounds b = quadBounds(q);
  // Not finite: left to the GPU as it always was.
  if (!std::isfinite(b.minX) || !std::isfinite(b.minY) || !std::isfinite(b.maxX) || !std::isfinite(b.maxY))
    return false;
  // Bounds that only touch an edge of the target count as outside, since they cover no area in it.
  if (b.maxX <= 0 || b.maxY <= 0 || b.minX >= target.width || b.minY >= target.height) return true;
  // A source of nothing (premultiplied zero) adds nothing; these factors keep the destination.
  const bool keepsDestination =
      blend.dst == gl::ONE || blend.dst == gl::ONE_MINUS_SRC_ALPHA || blend.dst == gl::ONE_MINUS_SRC_COLOR;
  return keepsDestination && allZero(q);
}

bool replacesWhatIsUnder(BlendFunc blend, const Quad& q) {
  // With vertex alpha 255 and an opaque texture, SRC_ALPHA equals ONE and ONE_MINUS_SRC_ALPHA
  // equals ZERO, so either pairing leaves just the source.
  const bool sourceWhole = blend.src == gl::ONE || blend.src == gl::SRC_ALPHA;
  const bool destinationGone = blend.dst == gl::ONE_MINUS_SRC_ALPHA || blend.dst == gl::ZERO;
  return sourceWhole && destinationGone && fullAlpha(q);
}

bool Occluders::hides(const QuadBounds& b) const {
  for (size_t i = 0; i < count_; ++i) {
    const QuadBounds& r = rects_[i];
    // One rectangle must contain the bounds alone; two that cover them only together do not count.
    // Equal edges are enough.
    if (b.minX >= r.minX && b.maxX <= r.maxX && b.minY >= r.minY && b.maxY <= r.maxY) return true;
  }
  return false;
}

void Occluders::add(const Quad& quad) {
  if (isAxisAligned(quad)) keep(quadBounds(quad));
}

void Occluders::addPart(const Quad& quad, const QuadBounds& part) {
  if (isAxisAligned(quad)) keep(part);
}

void Occluders::keep(const QuadBounds& b) {
  // The negated comparison refuses a NaN area as well as an empty rectangle.
  if (!(area(b) > 0)) return;
  if (count_ < kKept) {
    rects_[count_++] = b;
    return;
  }
  // With all slots taken, a larger newcomer evicts the smallest: areas 10, 40, 20, 30 and a new 15
  // drop the 10, while a new 5 is ignored.
  auto smallest = std::min_element(rects_.begin(), rects_.end(),
                                   [](const QuadBounds& x, const QuadBounds& y) { return area(x) < area(y); });
  if (area(*smallest) < area(b)) *smallest = b;
}

std::optional<QuadBounds> Occluders::largestCover(const QuadBounds& b) const {
  std::optional<QuadBounds> best;
  for (size_t i = 0; i < count_; ++i) {
    const QuadBounds& r = rects_[i];
    const QuadBounds cut{std::max(b.minX, r.minX), std::max(b.minY, r.minY), std::min(b.maxX, r.maxX),
                         std::min(b.maxY, r.maxY)};
    // Both sides are checked before the area, because a cut negative in width and height would
    // multiply to a positive one.
    if (cut.maxX > cut.minX && cut.maxY > cut.minY && (!best || area(cut) > area(*best))) best = cut;
  }
  return best;
}

}  // namespace engine
