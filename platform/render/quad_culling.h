#pragma once
// The tests that let the renderer leave a quad out because it cannot change a pixel: no area,
// nothing to add and nothing to take away, wholly outside its target, or wholly under an
// opaque quad drawn after it.
#include <array>
#include <cstddef>
#include <optional>

#include "platform/base/geometry.h"
#include "platform/render/renderer.h"

namespace engine {

struct QuadBounds {
  float minX, minY, maxX, maxY;
};

QuadBounds quadBounds(const Quad& quad);
// Area in the target's points; 0 for a quad scaled to nothing.
float quadArea(const Quad& quad);

// A part of a texture in its coordinates (0 .. 1, v = 0 the top row).
struct UvBox {
  float u0, v0, u1, v1;
  bool empty() const { return !(u1 > u0 && v1 > v0); }
};

// Where, in the target's points, `quad` shows the part `content` of its texture (bounds);
// none when the quad's corners do not map the texture affinely (the quad's own bounds hold).
std::optional<QuadBounds> boundsOfShownPart(const Quad& quad, const UvBox& content);

// True when drawing the quad into a target of `target` points leaves every pixel as it was.
bool changesNoPixel(BlendFunc blend, const Quad& quad, Size target);

// True when, over its whole area, the quad's result replaces what was there, given that its
// texture has no transparent pixel: full vertex alpha and a blend that then keeps only the
// source. Such a quad also draws the same with blending off.
bool replacesWhatIsUnder(BlendFunc blend, const Quad& quad);

// The largest opaque axis-aligned rectangles met so far, walking a frame from its last quad
// back: a quad inside one of them is hidden. A few are enough (backgrounds, panels).
class Occluders {
 public:
  bool hides(const QuadBounds& b) const;
  // Keeps `quad` when it is an axis-aligned rectangle that covers what is under it.
  void add(const Quad& quad);
  // Keeps `part` of an axis-aligned `quad`: the part that covers what is under it.
  void addPart(const Quad& quad, const QuadBounds& part);
  // The largest part of `b` that one rectangle kept hides.
  std::optional<QuadBounds> largestCover(const QuadBounds& b) const;

 private:
  void keep(const QuadBounds& b);
  static constexpr size_t kKept = 4;
  std::array<QuadBounds, kKept> rects_{};
  size_t count_ = 0;
};

}  // namespace engine
