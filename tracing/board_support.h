#pragma once
// What the tracing board's files share (and the word boards built of its parts): its constants,
// the layout scale, placing its pictures, and the store with its write-then-flush rule.
#include <cstdint>
#include <string>

#include "platform/base/geometry.h"
#include "platform/scene/director.h"
#include "platform/scene/sprite.h"
#include "platform/store/key_value_store.h"
#include "shell/device_profile.h"

namespace tracing::board {

inline constexpr uint8_t kDimmed = 150;
inline constexpr uint8_t kActiveAbove = 223;
inline constexpr int kPencils = 12;
inline constexpr float kFarAway = 100000000.f;

inline constexpr engine::Color3B kPencilColors[kPencils] = {
    {100, 173, 69}, {205, 220, 57}, {246, 235, 57}, {248, 186, 21}, {248, 153, 29}, {239, 85, 34},
    {236, 51, 35},  {166, 29, 75},  {124, 54, 146}, {70, 46, 144},  {62, 92, 169},  {7, 145, 204},
};

inline double sx() { return shell::layoutScaleX(); }
inline double sy() { return shell::layoutScaleY(); }

// A sprite at a design point with a design scale pair, added to `parent` (when given) at z.
inline engine::Sprite* placeSprite(engine::Node* parent, const std::string& file, double x, double y, double kx,
                                   double ky, int z = 0) {
  engine::Sprite* sprite = engine::Sprite::create(file);
  sprite->setPosition(shell::designPoint(x, y));
  shell::setDesignScale(sprite, kx, ky);
  if (parent) parent->addChild(sprite, z);
  return sprite;
}

// A top-bar button: its y gets the unscaled inset on top of the scaled design y.
inline engine::Sprite* placeButton(engine::Node* parent, const std::string& file, double x, double y) {
  engine::Sprite* button = placeSprite(parent, file, x, y, 0.85, 1);
  button->setPositionY(button->getPositionY() + float(i5Height));
  return button;
}

inline engine::KeyValueStore& store() { return engine::Director::shared().store(); }

inline void writeAndFlush(const std::string& key, const std::string& value) {
  store().setString(key, value);
  store().flush();
}

}  // namespace tracing::board
