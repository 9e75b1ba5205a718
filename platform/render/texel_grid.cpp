#include "platform/render/texel_grid.h"

#include <cmath>

namespace engine {

namespace {

bool whole(float x) { return std::fabs(x - std::round(x)) <= 1e-3f; }
bool same(float a, float b) { return std::fabs(a - b) <= 1e-3f; }

}  // namespace

bool texelsOnPixels(const Quad& quad, Size textureSize, float pixelsPerPointX, float pixelsPerPointY) {
  if (!(textureSize.width > 0 && textureSize.height > 0)) return false;
  // Corners bottom-left, bottom-right, top-left, top-right, unturned.
  const Vertex &bl = quad.v[0], &br = quad.v[1], &tl = quad.v[2], &tr = quad.v[3];
  if (bl.y != br.y || tl.y != tr.y || bl.x != tl.x || br.x != tr.x) return false;
  if (bl.v != br.v || tl.v != tr.v || bl.u != tl.u || br.u != tr.u) return false;
  const float x0 = bl.x * pixelsPerPointX, x1 = br.x * pixelsPerPointX;
  const float y0 = bl.y * pixelsPerPointY, y1 = tl.y * pixelsPerPointY;
  const float u0 = bl.u * textureSize.width, u1 = br.u * textureSize.width;
  const float v0 = bl.v * textureSize.height, v1 = tl.v * textureSize.height;
  if (!(x1 > x0 && y1 > y0)) return false;
  // Either direction is one to one: a mirrored picture, a target's rows stored bottom up.
  return whole(x0) && whole(y0) && whole(u0) && whole(v0) && same(x1 - x0, std::fabs(u1 - u0)) &&
         same(y1 - y0, std::fabs(v1 - v0));
}

}  // namespace engine
