/*
 * Works out which pixels differ between two frames' lists of quads, and how much of a reused
 * buffer must be redrawn. changedPixels() compares the lists and unites the boxes of the quads
 * that differ; DamageHistory keeps the results of recent frames and adds those an older buffer
 * missed. An empty optional means that the extent is unknown, and it is passed on, not treated as
 * no change.
 */
#include "platform/render/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/quad_culling.h"

namespace engine {
namespace {

// The assertion rules out padding, whose bytes could differ between equal quads. Comparing bytes
// also tells 0.0 from -0.0, which at worst enlarges the damage.
bool sameQuad(const FrameQuad& a, const FrameQuad& b) {
  static_assert(sizeof(FrameQuad) == sizeof(TextureId) + sizeof(BlendFunc) + sizeof(Quad), "compared as bytes");
  return std::memcmp(&a, &b, sizeof(FrameQuad)) == 0;
}

}  // namespace

std::optional<PixelBox> pixelsTouched(const Quad& quad, const PixelGrid& grid) {
  // The corners are tested before taking bounds, since a minimum or maximum made by comparison can
  // lose a NaN.
  for (const Vertex& v : quad.v)
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return std::nullopt;
  return pixelsTouched(quadBounds(quad), grid);
}

std::optional<PixelBox> pixelsTouched(const QuadBounds& b, const PixelGrid& grid) {
  if (!std::isfinite(b.minX) || !std::isfinite(b.minY) || !std::isfinite(b.maxX) || !std::isfinite(b.maxY))
    return std::nullopt;
  // Pixels per point. At 200 pixels for 100 points, x from 10.2 to 20 becomes 20.4 to 40 and, with
  // the margin, 19 to 41.
  const double sx = double(grid.width) / grid.points.width, sy = double(grid.height) / grid.points.height;
  auto clampTo = [](double v, int limit) { return int(std::clamp(v, 0.0, double(limit))); };
  // Whole pixels, one more on every side: what rasterising and filtering can reach.
  return PixelBox{clampTo(std::floor(b.minX * sx) - 1, grid.width), clampTo(std::floor(b.minY * sy) - 1, grid.height),
                  clampTo(std::ceil(b.maxX * sx) + 1, grid.width), clampTo(std::ceil(b.maxY * sy) + 1, grid.height)};
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
  // An empty box is left out, or its coordinates would stretch the result.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
  // Boxes that do not meet give an end before the start: 0–10 and 20–30 give x0 = 20, x1 = 10.
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

std::optional<PixelBox> changedPixels(std::span<const FrameQuad> before, std::span<const FrameQuad> now,
                                      const PixelGrid& grid) {
  size_t head = 0;
  while (head < before.size() && head < now.size() && sameQuad(before[head], now[head])) ++head;
  size_t tail = 0;
  // Leaving out the quads already matched from the front keeps the two runs from overlapping. For
  // A B C D against A X C D, head is 1 and tail 2, leaving B and X.
  while (tail < before.size() - head && tail < now.size() - head &&
         sameQuad(before[before.size() - 1 - tail], now[now.size() - 1 - tail]))
    ++tail;
  PixelBox box;
  // Both lists count: a moved quad damages the place it left as well as the one it reached.
  for (std::span<const FrameQuad> list : {before, now}) {
    for (const FrameQuad& q : list.subspan(head, list.size() - head - tail)) {
      const auto touched = pixelsTouched(q.quad, grid);
      if (!touched) return std::nullopt;
      box = unite(box, *touched);
    }
  }
  return box;
}

void DamageHistory::drawn(const std::optional<PixelBox>& damage) {
  // Shifts the history by one and drops the oldest, so frames_[0] is the latest frame.
  std::move_backward(frames_.begin(), frames_.end() - 1, frames_.end());
  frames_[0] = damage;
  count_ = std::min(count_ + 1, kFramesKept);
}

std::optional<PixelBox> DamageHistory::toRedraw(int age, const std::optional<PixelBox>& damage) const {
  // The buffer misses what this frame changed and what the age - 1 frames drawn since it did.
  if (age < 1 || age > kFramesKept || age - 1 > count_ || !damage) return std::nullopt;
  PixelBox box = *damage;
  for (int i = 0; i < age - 1; ++i) {
    if (!frames_[size_t(i)]) return std::nullopt;
    box = unite(box, *frames_[size_t(i)]);
  }
  return box;
}

}  // namespace engine
