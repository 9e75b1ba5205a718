#pragma once
// What the grown-ups' screens (the gate and the corner) stand on: the home screen's sky,
// stretched as the home screen stretches it, and a frame of design units for everything else,
// scaled once for the screen class (a layer scales about its centre, so panels sit in it).
#include "platform/scene/layer.h"
#include "platform/scene/node.h"
#include "platform/scene/sprite.h"
#include "shell/device_profile.h"
#include "shell/screen_support.h"

inline engine::Node* addGrownUpsBackdrop(engine::Layer& layer) {
  engine::Sprite* background = engine::Sprite::create("bg_img_1.jpg");
  shell::setDesignScale(background, 1.0, isiPhone5 ? 1.19 : 1.0);
  background->setPosition(shell::designPoint(512, 384));
  layer.addChild(background);
  engine::Node* frame = engine::Node::create();
  shell::setDesignScale(frame, 1, 1);
  layer.addChild(frame);
  return frame;
}
