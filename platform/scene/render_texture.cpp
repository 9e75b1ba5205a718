/*
 * Offscreen drawing: begin sends the renderer's output to this object's own target, drawNode
 * visits nodes into it, and end switches back. draw later shows the result as one textured
 * rectangle of the content size. drawNode needs an open begin, while clear opens and closes one
 * itself when none is open.
 */
#include "platform/scene/render_texture.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/scene/director.h"

namespace engine {

RenderTexture::RenderTexture() { setAnchorPoint({0.5f, 0.5f}); }

RenderTexture::~RenderTexture() {
  if (target_) Director::shared().renderer().destroyRenderTarget(target_);
}

RenderTexture* RenderTexture::create(int width, int height) {
  if (width < 1 || height < 1 || width > 8192 || height > 8192) {
    // Each side is limited on its own: 0 x 9000 becomes 1 x 8192.
    log("render texture: size %d x %d is unusable; using at least 1 x 1 and at most 8192", width, height);
    width = std::clamp(width, 1, 8192);
    height = std::clamp(height, 1, 8192);
  }
  RenderTexture* rt = createNode<RenderTexture>();
  rt->target_ = Director::shared().renderer().createRenderTarget(width, height);
  rt->setContentSize({float(width), float(height)});
  return rt;
}

void RenderTexture::begin() {
  if (begun_) return;
  begun_ = true;
  Director::shared().renderer().beginTarget(target_);
}

void RenderTexture::drawNode(Node* node) {
  if (!node) return;
  if (!begun_) {
    log("render texture: drawNode outside begin/end ignored");
    return;
  }
  // No clip is passed, so a scroll view's window on the screen does not cut what is drawn here.
  DrawContext ctx{Director::shared().renderer(), std::nullopt};
  node->visit(ctx, AffineTransform::identity());
}

void RenderTexture::end() {
  if (!begun_) return;
  begun_ = false;
  Director::shared().renderer().endTarget();
}

void RenderTexture::clear(Color4B color) {
  const bool wasBegun = begun_;
  if (!wasBegun) begin();
  const Size s = getContentSize();
  const float a = color.a / 255.f;
  // Colour is stored multiplied by alpha: (200, 100, 0, 128) is written as (100, 50, 0, 128). With
  // ONE, ZERO the quad replaces the old pixels, so a transparent colour erases them.
  const uint8_t r = uint8_t(color.r * a), g = uint8_t(color.g * a), b = uint8_t(color.b * a);
  Quad q;
  const Point c[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
  for (int k = 0; k < 4; ++k) q.v[k] = {c[k].x, c[k].y, 0, 0, r, g, b, color.a};
  Director::shared().renderer().drawQuad(0, BlendFunc{gl::ONE, gl::ZERO}, q);
  if (!wasBegun) end();
}

void RenderTexture::draw(DrawContext& ctx, const AffineTransform& t) {
  const Size s = getContentSize();
  drawRect(ctx, t, ctx.renderer.renderTargetTexture(target_), BlendFunc{}, {0, 0, s.width, s.height});
}

}  // namespace engine
