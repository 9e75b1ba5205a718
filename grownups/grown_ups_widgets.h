#pragma once
// The plain pieces the parents' corner and its report are made of, in design units of the
// grown-ups' frame: a text centred on a point and a flat box placed by its lower-left corner.
#include <string>

#include "platform/scene/label.h"
#include "platform/scene/layer.h"

namespace grown_ups {

inline constexpr engine::Color3B kInk{40, 40, 90};

inline engine::Label* text(engine::Node* parent, const std::string& s, float size, float x, float y,
                           engine::Color3B colour = kInk) {
  engine::Label* label = engine::Label::create(s, "Arial", size);
  label->setPosition(x, y);
  label->setColor(colour);
  parent->addChild(label);
  return label;
}

inline engine::LayerColor* box(engine::Node* parent, float x, float y, float w, float h, engine::Color4B colour) {
  engine::LayerColor* b = engine::LayerColor::create(colour, w, h);
  b->setPosition(x, y);
  parent->addChild(b);
  return b;
}

// A text no wider than `width`: a long one (a file's path, many tries) is shrunk to fit rather
// than let out of its box.
inline void fitWidth(engine::Label* label, float width) {
  const float w = label->getContentSize().width;
  label->setScale(w > width ? width / w : 1.0f);
}

}  // namespace grown_ups
