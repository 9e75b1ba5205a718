#pragma once
// A picture on the board: a texture drawn over the node's content size, tinted by colour and
// opacity, placed by its centre.
#include <string>

#include "platform/render/texture.h"
#include "platform/scene/node.h"

namespace engine {

class Sprite : public Node {
 public:
  // A sprite of a picture file from the texture cache. A picture that cannot be loaded gives
  // an empty sprite (zero size, draws nothing) and a log line, so the screen still builds.
  static Sprite* create(const std::string& file);
  static Sprite* createWithTexture(Texture* texture);
  std::string_view typeName() const override { return "Sprite"; }

  // Content size follows the texture.
  void setTexture(Texture* texture);
  Texture* getTexture() const { return texture_.get(); }
  void setFlipX(bool flip) { flipX_ = flip; }
  bool isFlipX() const { return flipX_; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  BlendFunc getBlendFunc() const { return blend_; }

  void draw(DrawContext& ctx, const AffineTransform& nodeToTarget) override;

  Sprite();

 private:
  RefPtr<Texture> texture_;
  bool flipX_ = false;
  BlendFunc blend_;
};

}  // namespace engine
