#pragma once
// A layer for the still parts of a screen (its background, its board, pictures that stay put):
// its children are drawn once into a render target of the frame's own pixels and shown as one
// opaque copy, so a whole frame pays one pass for all of them instead of one per picture.
// Every frame it asks its children for their quads (cheap: no pixels) and draws the target
// again when they differ from those it holds, or when the frame's pixel size changed; on a
// frame where they differ from the frame before (its first, each frame of a move), it draws
// them directly instead.
// The layer covers the whole frame wherever it sits (its children's quads are taken where they
// fall on the frame) and is opaque: its target starts as the frame's own black. It is meant for
// a screen drawn straight onto the frame, not into a render texture.
#include <cstdint>
#include <vector>

#include "platform/scene/node.h"

namespace engine {

struct StillQuad {
  TextureId texture;
  BlendFunc blend;
  Quad quad;
  friend bool operator==(const StillQuad& a, const StillQuad& b);
};

class StillLayer : public Node {
 public:
  static StillLayer* create();
  std::string_view typeName() const override { return "StillLayer"; }
  void visit(DrawContext& ctx, const AffineTransform& parentToTarget) override;

  // Times its target was drawn (for tests and benches).
  uint64_t targetDraws() const { return targetDraws_; }
  // Pixel memory its target holds, at 4 bytes a pixel.
  uint64_t targetBytes() const { return target_ ? uint64_t(width_) * uint64_t(height_) * 4 : 0; }

  StillLayer() = default;

 protected:
  ~StillLayer() override;

 private:
  std::vector<StillQuad> collect(Renderer& renderer, const AffineTransform& parentToTarget);
  // A target of width x height pixels, made anew for another size (nothing held then).
  bool holdTarget(Renderer& renderer, int width, int height);
  bool drawTarget(Renderer& renderer, const std::vector<StillQuad>& quads, int width, int height);

  RenderTargetId target_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<StillQuad> held_;    // what the target shows
  std::vector<StillQuad> last_;    // the children's quads of the frame before
  uint64_t targetDraws_ = 0;
};

}  // namespace engine
