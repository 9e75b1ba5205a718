#pragma once
// Whether a quad lays its texels on the destination's pixels one to one, centre on centre:
// there, nearest sampling gives what linear sampling gives, for less work per pixel.
#include "platform/render/renderer.h"

namespace engine {

// `pixelsPerPointX/Y`: the destination's scale; `textureSize`: the sampled texture's texels.
bool texelsOnPixels(const Quad& quad, Size textureSize, float pixelsPerPointX, float pixelsPerPointY);

}  // namespace engine
