#pragma once
// The plain pieces the parents' corner and its report are made of, in design units of the
// grown-ups' frame: a text centred on a point and a flat box placed by its lower-left corner.
#include <string>

#include "platform/scene/label.h"
#include "platform/scene/layer.h"
#include "platform/scene/sprite.h"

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

// A glyph as its family draws it: its picture when it has one (a cursive letter), sized as the
// level screen sizes them beside its 130-point text, else its text at `size` points.
inline engine::Node* glyphText(engine::Node* parent, const std::string& label, const std::string& picture, float size,
                               float x, float y, engine::Color3B colour = kInk) {
  if (picture.empty()) return text(parent, label, size, x, y, colour);
  engine::Sprite* glyph = engine::Sprite::create(picture);
  glyph->setScale(size / 130.0f);
  glyph->setPosition(x, y);
  parent->addChild(glyph);
  return glyph;
}

// A text no wider than `width`: a long one (a file's path, many tries) is shrunk to fit rather
// than let out of its box.
inline void fitWidth(engine::Label* label, float width) {
  const float w = label->getContentSize().width;
  label->setScale(w > width ? width / w : 1.0f);
}

}  // namespace grown_ups
