#pragma once
// The level screen: the glyphs of the chosen category in a scrolling four-column grid, each
// with its stars and lock; a tap on an unlocked cell opens its tracing board.
#include "platform/base/geometry.h"
#include "platform/scene/layer.h"
#include "platform/scene/scroll_view.h"
#include "platform/scene/sprite.h"

class LevelScreen : public engine::Layer {
 public:
  static engine::Scene* scene();
  static LevelScreen* create();
  std::string_view typeName() const override { return "LevelScreen"; }

  bool init() override;
  void onTouchesBegan(const engine::TouchSet& touches) override;
  void onTouchesMoved(const engine::TouchSet& touches) override;
  void onTouchesEnded(const engine::TouchSet& touches) override;
  void onBackKey() override;

  void replaceHomeScene();
  void replacePlayArea();
  void tapSound();
  void stopTouch();

  engine::Sprite* backgroundSprite = nullptr;
  engine::Sprite* backButton = nullptr;
  engine::LayerColor* gridLayer = nullptr;
  engine::ScrollView* scrollView = nullptr;
  engine::Point touchBeginPoint;
  engine::Point touchEndPoint;
  engine::Point touchPoint;

 private:
  void buildGrid();
  void addCell(int index, float y0);
};
