#pragma once
// A render texture: a framebuffer the game draws nodes into (begin, drawNode..., end) and a
// node that shows what it holds, placed by its centre. Its pixels survive a GL context loss.
#include "platform/scene/node.h"

namespace engine {

class RenderTexture : public Node {
 public:
  // width x height points (whole numbers; at least 1), 32-bit RGBA, transparent at first.
  static RenderTexture* create(int width, int height);
  std::string_view typeName() const override { return "RenderTexture"; }

  void begin();
  // Draws `node` (and its children) placed by its own position, scale and rotation only,
  // with the texture's lower-left corner as origin; its parents' transforms do not apply.
  void drawNode(Node* node);
  void end();
  void clear(Color4B color);

  RenderTargetId target() const { return target_; }
  void draw(DrawContext& ctx, const AffineTransform& nodeToTarget) override;

  RenderTexture();

 protected:
  ~RenderTexture() override;

 private:
  RenderTargetId target_ = 0;
  bool begun_ = false;
};

}  // namespace engine
