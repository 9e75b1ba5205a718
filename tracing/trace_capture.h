#pragma once
// The picture a finished glyph leaves in the parents' corner: the board's canvas (everything the
// finger painted, inside the glyph's shape or not) scaled down to a kept trace's size, over white
// with the glyph's outline faint behind it. Taken when the glyph is finished, before the canvas is
// filled with the pencil colour; kept once its rating is stored (shell/kept_traces.h).
//
// A renderer that draws no pixels (the null renderer of logic tests and of --no-render) reads
// back a canvas with no paint: such a canvas, like one the finger never painted, leaves no
// picture, so those runs store and log exactly what they did before.
#include <optional>
#include <string_view>

#include "platform/render/image.h"
#include "platform/scene/render_texture.h"
#include "platform/scene/sprite.h"
#include "shell/family.h"

namespace engine {
class KeyValueStore;
}

namespace tracing {

class TraceCapture {
 public:
  // The picture of the canvas now, with `outline` (a sibling of the canvas) behind it.
  void take(engine::RenderTexture& canvas, engine::Sprite& outline);
  // Keeps the picture taken, if any, as the glyph's trace rated `stars`; once.
  void keep(engine::KeyValueStore& store, const shell::FamilyDescription& family, int index, int stars,
            std::string_view when);

  const std::optional<engine::Image>& picture() const { return picture_; }

 private:
  std::optional<engine::Image> picture_;
};

// A premultiplied picture scaled down, each pixel the mean of those it covers, into a kept
// trace's size, its shape kept and centred (transparent at the sides).
engine::Image downscaleToTrace(const engine::Image& picture);
// Both at a kept trace's size: white, the outline faint over it, the paint over that; opaque.
engine::Image composeTrace(const engine::Image& paint, const engine::Image& outline);

}  // namespace tracing
