#include "platform/scene/still_layer.h"

#include <cstring>

#include "platform/render/forwarding_renderer.h"
#include "platform/scene/director.h"

namespace engine {

bool operator==(const StillQuad& a, const StillQuad& b) {
  return a.texture == b.texture && a.blend == b.blend && std::memcmp(&a.quad, &b.quad, sizeof(Quad)) == 0;
}

namespace {

// Keeps the quads asked for instead of drawing them; everything else goes to the real renderer
// (a label may make its texture while it is asked).
class QuadCollector final : public ForwardingRenderer {
 public:
  QuadCollector(Renderer& inner, std::vector<StillQuad>& out) : ForwardingRenderer(inner), out_(out) {}
  void drawQuad(TextureId texture, BlendFunc blend, const Quad& quad) override { out_.push_back({texture, blend, quad}); }
  void flush() override {}

 private:
  std::vector<StillQuad>& out_;
};

}  // namespace

StillLayer* StillLayer::create() {
  StillLayer* layer = createNode<StillLayer>();
  layer->setContentSize(Director::shared().winSize());
  return layer;
}

StillLayer::~StillLayer() {
  if (target_) Director::shared().renderer().destroyRenderTarget(target_);
}

std::vector<StillQuad> StillLayer::collect(Renderer& renderer, const AffineTransform& parentToTarget) {
  std::vector<StillQuad> quads;
  QuadCollector collector(renderer, quads);
  DrawContext asked{collector, std::nullopt};
  Node::visit(asked, parentToTarget);
  return quads;
}

bool StillLayer::holdTarget(Renderer& renderer, int width, int height) {
  if (width == width_ && height == height_) return target_ != 0;  // a size refused is not asked again
  if (target_) renderer.destroyRenderTarget(target_);
  target_ = renderer.createRenderTarget(width, height);
  width_ = width;
  height_ = height;
  held_.clear();
  return target_ != 0;
}

bool StillLayer::drawTarget(Renderer& renderer, const std::vector<StillQuad>& quads, int width, int height) {
  if (!holdTarget(renderer, width, height)) return false;
  const Size design = getContentSize();
  const float sx = float(width) / design.width, sy = float(height) / design.height;
  renderer.beginTarget(target_);
  // The frame's own black under everything, so the copy may replace what is under it.
  Quad ground;
  const Point corners[4] = {{0, 0}, {float(width), 0}, {0, float(height)}, {float(width), float(height)}};
  for (int k = 0; k < 4; ++k) ground.v[k] = {corners[k].x, corners[k].y, 0, 0, 0, 0, 0, 255};
  renderer.drawQuad(0, BlendFunc{gl::ONE, gl::ZERO}, ground);
  for (StillQuad q : quads) {
    for (Vertex& v : q.quad.v) {
      v.x *= sx;
      v.y *= sy;
    }
    renderer.drawQuad(q.texture, q.blend, q.quad);
  }
  renderer.endTarget();
  held_ = quads;
  ++targetDraws_;
  return true;
}

void StillLayer::visit(DrawContext& ctx, const AffineTransform& parentToTarget) {
  if (!isVisible()) return;
  Renderer& renderer = ctx.renderer;
  const std::vector<StillQuad> quads = collect(renderer, parentToTarget);
  const Size design = getContentSize();
  const Size pixels = Director::shared().framePixels();
  const int width = int(pixels.width), height = int(pixels.height);
  const bool drawsTheFrame = !ctx.clip && design.width > 0 && design.height > 0 && width > 0 && height > 0;
  // The target is drawn only for parts that stayed as they were in the frame before: a screen's
  // first frame (which start-up waits for) and every frame of a move are drawn directly.
  const bool resting = quads == last_;
  last_ = quads;
  const bool heldIsCurrent = target_ && width == width_ && height == height_ && quads == held_;
  if (!drawsTheFrame || (!heldIsCurrent && !resting) || (!heldIsCurrent && !drawTarget(renderer, quads, width, height))) {
    // Made now, drawn once the parts rest: a target made late, after the screen's other
    // pictures, was copied a tenth slower here (llvmpipe), for no reason found.
    if (drawsTheFrame) holdTarget(renderer, width, height);
    for (const StillQuad& q : quads) renderer.drawQuad(q.texture, q.blend, q.quad);
    // Once the parts rest, the next frame goes back to the copy: a host that sleeps when
    // nothing moves must still draw it.
    if (drawsTheFrame && !resting && target_) Director::shared().wantNextFrame();
    return;
  }
  // The quads were taken where they fall on the frame, so the copy covers the frame itself.
  drawRect(ctx, AffineTransform::identity(), renderer.renderTargetTexture(target_), BlendFunc{gl::ONE, gl::ZERO},
           {0, 0, design.width, design.height});
}

}  // namespace engine
