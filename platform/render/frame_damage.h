#pragma once
// Where a screen frame differs from the last one drawn, so that a host whose back buffer still
// holds an earlier frame has only that part drawn again.
#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "platform/render/image.h"
#include "platform/render/quad_culling.h"
#include "platform/render/renderer.h"

namespace engine {

// A quad of the screen frame as it was asked for.
struct FrameQuad {
  TextureId texture;
  BlendFunc blend;
  Quad quad;
};

// A destination's pixels over its points (origin bottom left).
struct PixelGrid {
  int width = 0, height = 0;
  Size points;
};

// Every pixel the quad can change: its bounds, a pixel more on every side, inside the grid;
// none when its corners are not finite numbers.
std::optional<PixelBox> pixelsTouched(const Quad& quad, const PixelGrid& grid);
std::optional<PixelBox> pixelsTouched(const QuadBounds& bounds, const PixelGrid& grid);
// The smallest box holding both; an empty box adds nothing.
PixelBox unite(const PixelBox& a, const PixelBox& b);
PixelBox intersect(const PixelBox& a, const PixelBox& b);

// The pixels where a frame of `now` can differ from one of `before`: those of the quads past
// the two lists' common beginning and common end, in both lists. None: the whole grid.
std::optional<PixelBox> changedPixels(std::span<const FrameQuad> before, std::span<const FrameQuad> now,
                                      const PixelGrid& grid);

// What the last few drawn frames changed, the latest first.
class DamageHistory {
 public:
  // Back buffers older than this are drawn whole.
  static constexpr int kFramesKept = 4;

  // A frame was drawn (and will be shown) that changed `damage` (none: everything).
  void drawn(const std::optional<PixelBox>& damage);
  // What a frame that changed `damage` since the last drawn one must draw, on a back buffer
  // holding the frame drawn `age` frames ago (0: unknown). None: the whole frame.
  std::optional<PixelBox> toRedraw(int age, const std::optional<PixelBox>& damage) const;

 private:
  std::array<std::optional<PixelBox>, kFramesKept> frames_{};
  int count_ = 0;
};

}  // namespace engine
