#pragma once
// Axis-aligned quads in point space, the way nodes emit them.
#include "platform/render/renderer.h"

namespace engine::testing {

// The blend states the game draws with: premultiplied "over", the mask's cut, a plain copy.
inline constexpr BlendFunc kNormal{gl::ONE, gl::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc kCut{gl::ZERO, gl::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc kCopy{gl::ONE, gl::ZERO};

inline Quad rectQuad(float x, float y, float w, float h, Color4B c = {255, 255, 255, 255}) {
  auto v = [&](float px, float py, float u, float tv) { return Vertex{px, py, u, tv, c.r, c.g, c.b, c.a}; };
  return Quad{{v(x, y, 0, 1), v(x + w, y, 1, 1), v(x, y + h, 0, 0), v(x + w, y + h, 1, 0)}};
}

inline Image solidImage(int w, int h, Color4B c) {
  Image image;
  image.width = w;
  image.height = h;
  for (int i = 0; i < w * h; ++i) image.pixels.insert(image.pixels.end(), {c.r, c.g, c.b, c.a});
  return image;
}

}  // namespace engine::testing
