#pragma once
// A renderer that keeps every quad drawn into a render target, and after a context loss
// draws them again into the rebuilt target. For hosts that can lose the context with no
// warning (a browser's WebGL), where the pixels cannot be read back once it is gone, and
// reading them back after every frame would stall each stroke.
// A quad that replaces a whole target (a clear) forgets what came before it in that target;
// a destroyed target forgets its quads. A texture destroyed while kept quads use it lives on
// until they are forgotten.
#include <memory>

#include "platform/render/renderer.h"

namespace engine {

std::unique_ptr<Renderer> makeReplayingRenderer(std::unique_ptr<Renderer> inner);

}  // namespace engine
