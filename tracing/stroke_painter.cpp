#include "tracing/stroke_painter.h"

#include <stdlib.h>

#include <cmath>

#include "shell/game_globals.h"
#include "shell/screen_support.h"
#include "tracing/board_support.h"

namespace tracing {

using engine::Point;
using namespace board;

void StrokePainter::addTo(engine::Node& board, const engine::Rect* canvas) {
  if (canvas) {
    canvasTexture_ = engine::RenderTexture::create(int(canvas->size.width * sx()), int(canvas->size.height * sy()));
    canvasTexture_->setPosition(shell::designPoint(canvas->minX() + canvas->size.width / 2.0,
                                                   canvas->minY() + canvas->size.height / 2.0));
    // The brush offsets below are the glyph board's, whose canvas starts at (274.5, 265).
    shift_ = {float((274.5 - canvas->minX()) * sx()), float((265.0 - canvas->minY()) * sy())};
  } else {
    canvasTexture_ = engine::RenderTexture::create(int(475 * sx()), int(420 * sy()));
    canvasTexture_->setPosition(shell::designPoint(512, 475));
  }
  board.addChild(canvasTexture_.get(), 0);

  colorFillLayer_ = engine::LayerColor::create(engine::Color4B{0, 0, 0, 255});
  board.addChild(colorFillLayer_, -10);
  colorFillLayer_->setColor(pencilColor);

  brushSprite_ = engine::Sprite::create("ph2_fire3.png");
  brushSprite_->setScale(float(3 * (sx() + sy()) / 2));
  brushSprite_->setColor(pencilColor);
  brushSprite_->setBlendFunc(engine::BlendFunc{engine::gl::ONE, engine::gl::ONE_MINUS_SRC_ALPHA});
  brushSprite_->setPosition(screenSize.width / 2 + 5000, screenSize.height / 2);
  board.addChild(brushSprite_.get(), -1);
}

float StrokePainter::measureMove(Point current, Point previous) {
  const float dx = current.x - previous.x, dy = current.y - previous.y;
  strokeLength_ = std::sqrt(dx * dx + dy * dy);
  return strokeLength_;
}

void StrokePainter::paintSegment(Point current, Point previous) {
  const float fx = float(sx()), fy = float(sy());
  const float baseX = current.x + (-200) * fx - 82 * fx + shift_.x;
  const float baseY = current.y + (-310) * fy - float(i5Height) + 30 * fy + shift_.y;
  const int n = int(strokeLength_);
  canvasTexture_->begin();
  for (int i = 0; i < n; ++i) {
    const float t = float(i) / strokeLength_;
    brushSprite_->setPosition(baseX + (previous.x - current.x) * t, baseY + (previous.y - current.y) * t);
    brushSprite_->setRotation(float(lrand48() % 360));
    canvasTexture_->drawNode(brushSprite_.get());
  }
  canvasTexture_->end();
}

void StrokePainter::fillCanvas() {
  canvasTexture_->begin();
  canvasTexture_->drawNode(colorFillLayer_);
  canvasTexture_->end();
}

void StrokePainter::setColor(engine::Color3B color) {
  brushSprite_->setColor(color);
  colorFillLayer_->setColor(color);
}

}  // namespace tracing
