#include "platform/scene/layer.h"

#include "platform/scene/director.h"

namespace engine {

Layer* Layer::create() { return createNode<Layer>(); }

bool Layer::init() {
  setAnchorPoint({0.5f, 0.5f});
  setIgnoreAnchorPointForPosition(true);
  setContentSize(Director::shared().winSize());
  return true;
}

void Layer::setTouchEnabled(bool enabled) {
  if (touchEnabled_ == enabled) return;
  touchEnabled_ = enabled;
  if (!isRunning()) return;
  auto& input = Director::shared().input();
  if (enabled)
    input.addTouchHandler(this);
  else
    input.removeTouchHandler(this);
}

void Layer::setKeypadEnabled(bool enabled) {
  if (keypadEnabled_ == enabled) return;
  keypadEnabled_ = enabled;
  if (!isRunning()) return;
  auto& input = Director::shared().input();
  if (enabled)
    input.addKeyHandler(this);
  else
    input.removeKeyHandler(this);
}

void Layer::onEnter() {
  auto& input = Director::shared().input();
  if (touchEnabled_) input.addTouchHandler(this);
  if (keypadEnabled_) input.addKeyHandler(this);
  Node::onEnter();
}

void Layer::onExit() {
  auto& input = Director::shared().input();
  input.removeTouchHandler(this);
  input.removeKeyHandler(this);
  Node::onExit();
}

LayerColor* LayerColor::create(Color4B color) {
  const Size win = Director::shared().winSize();
  return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
  LayerColor* layer = createNode<LayerColor>();
  layer->setContentSize({width, height});
  layer->setColor({color.r, color.g, color.b});
  layer->setOpacity(color.a);
  return layer;
}

void LayerColor::draw(DrawContext& ctx, const AffineTransform& t) {
  const Size s = getContentSize();
  drawRect(ctx, t, 0, blend_, {0, 0, s.width, s.height});
}

Scene* Scene::create() { return createNode<Scene>(); }

bool Scene::init() {
  setAnchorPoint({0.5f, 0.5f});
  setIgnoreAnchorPointForPosition(true);
  setContentSize(Director::shared().winSize());
  return true;
}

std::string_view Scene::screenName() const {
  return getChildren().empty() ? typeName() : getChildren().front()->typeName();
}

}  // namespace engine
