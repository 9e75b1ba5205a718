/*
 * Shows a texture as a tinted rectangle; both factories end in setTexture, which sizes the node,
 * and a null texture leaves it empty.
 */
#include "platform/scene/sprite.h"

#include "platform/scene/director.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create(const std::string& file) {
  return createWithTexture(Director::shared().textureCache().addImage(file));
}

Sprite* Sprite::createWithTexture(Texture* texture) {
  Sprite* s = createNode<Sprite>();
  s->setTexture(texture);
  return s;
}

void Sprite::setTexture(Texture* texture) {
  texture_ = texture;
  setContentSize(texture ? texture->size() : Size{});
}

void Sprite::draw(DrawContext& ctx, const AffineTransform& t) {
  if (!texture_) return;
  // Read at each draw, so a content size set after the texture stretches the picture.
  const Size s = getContentSize();
  drawRect(ctx, t, texture_->id(), blend_, {0, 0, s.width, s.height}, flipX_);
}

}  // namespace engine
