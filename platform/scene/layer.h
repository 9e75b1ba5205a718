#pragma once
// Layers: full-screen nodes that take touches (all touches of an event at once) and the back
// key; colour layers; scenes.
#include "platform/scene/node.h"
#include "platform/scene/touch.h"

namespace engine {

class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
  std::string_view typeName() const override { return "Layer"; }

  // Switching touch off takes effect at once, also inside a handler of the same event.
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setKeypadEnabled(bool enabled);
  bool isKeypadEnabled() const { return keypadEnabled_; }

  virtual void onTouchesBegan(const TouchSet& touches) {}
  virtual void onTouchesMoved(const TouchSet& touches) {}
  virtual void onTouchesEnded(const TouchSet& touches) {}
  virtual void onTouchesCancelled(const TouchSet& touches) {}
  virtual void onBackKey() {}
  // Whether onBackKey ends the game: a host may then leave the back key to the system (its own
  // closing animation). Must agree with onBackKey.
  virtual bool backKeyEndsGame() const { return false; }
  // Lower values get each event first (scroll views before the screen's layer).
  virtual int touchPriority() const { return 0; }

  void onEnter() override;
  void onExit() override;

 private:
  bool touchEnabled_ = false;
  bool keypadEnabled_ = false;
};

class LayerColor : public Layer {
 public:
  // A layer of the window's size filled with `color` (its alpha is the opacity).
  static LayerColor* create(Color4B color);
  static LayerColor* create(Color4B color, float width, float height);
  std::string_view typeName() const override { return "LayerColor"; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  void draw(DrawContext& ctx, const AffineTransform& nodeToTarget) override;

 private:
  BlendFunc blend_;
};

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
  std::string_view typeName() const override { return "Scene"; }
  // The class of the scene's first child (its screen layer), for the event log.
  std::string_view screenName() const;
};

}  // namespace engine
