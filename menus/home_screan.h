#pragma once
// The home screen: three category buttons, the more-games button and the star badge.
#include "platform/base/geometry.h"
#include "platform/scene/layer.h"
#include "platform/scene/sprite.h"

class HomeScrean : public engine::Layer {
 public:
  static engine::Scene* scene();
  static HomeScrean* create();
  std::string_view typeName() const override { return "HomeScrean"; }

  bool init() override;
  void onTouchesBegan(const engine::TouchSet& touches) override;
  void onTouchesMoved(const engine::TouchSet& touches) override;
  void onTouchesEnded(const engine::TouchSet& touches) override;
  void onBackKey() override;

  void replaceLevelScene();
  void startingVocal();
  void tapSound();
  void stopTouch();

  engine::Sprite* moreAppsButton = nullptr;
  engine::Sprite* starBadge = nullptr;
  engine::Sprite* backgroundSprite = nullptr;
  engine::Sprite* capitalButton = nullptr;
  engine::Sprite* smallButton = nullptr;
  engine::Sprite* numberButton = nullptr;
  engine::Point touchPoint;

 private:
  void storeTouch(const engine::TouchSet& touches);
  void chooseCategory(engine::Sprite* button, int category);
};
