#pragma once
// Who plays, chosen without reading: each child's picture with the name under it. The game
// starts here when a device has two or more children, and the home screen's child button
// comes back here. A tap on a picture makes that child the one who plays and goes home; the
// back key ends the app, as on the home screen.
#include <vector>

#include "platform/base/geometry.h"
#include "platform/scene/label.h"
#include "platform/scene/layer.h"
#include "platform/scene/sprite.h"
#include "shell/children.h"

class ChildPicker : public engine::Layer {
 public:
  static engine::Scene* scene();
  static ChildPicker* create();
  std::string_view typeName() const override { return "ChildPicker"; }

  bool init() override;
  void onTouchesBegan(const engine::TouchSet& touches) override;
  void onBackKey() override;
  bool backKeyEndsGame() const override { return true; }

  void replaceHomeScene();
  void tapSound();
  void stopTouch();

  struct ChildCard {
    shell::Child child;
    engine::Sprite* picture;
    engine::Label* name;
  };
  std::vector<ChildCard> cards;  // in the children's order, rows of up to four
  engine::Sprite* backgroundSprite = nullptr;
  engine::Sprite* lastChosenGlow = nullptr;  // behind the picture of the child who played last
  engine::Point touchPoint;
};
