#pragma once
// The paint of the board: the canvas that strokes accumulate in, the brush stamped along each
// finger move, and the layer in the pencil colour that fills the canvas when the glyph is done.
// The painter owns them; the board tells it where the finger went and which colour is picked.
#include "platform/base/geometry.h"
#include "platform/base/ref.h"
#include "platform/scene/layer.h"
#include "platform/scene/render_texture.h"
#include "platform/scene/sprite.h"

namespace tracing {

class StrokePainter {
 public:
  // Adds the canvas, the fill layer and the brush to the board, in that order, in the colour
  // of the last pencil picked. The canvas covers the glyph board's paint area, or `canvas`
  // (design coordinates) on a board that paints elsewhere (a word board).
  void addTo(engine::Node& board, const engine::Rect* canvas = nullptr);
  // Measures one move (GL points) and keeps its length as strokeLength.
  float measureMove(engine::Point current, engine::Point previous);
  // Stamps the brush one point apart from the current location back towards the previous one.
  void paintSegment(engine::Point current, engine::Point previous);
  // The whole canvas in the pencil colour.
  void fillCanvas();
  void setColor(engine::Color3B color);

  const engine::RefPtr<engine::RenderTexture>& canvasTexture() const { return canvasTexture_; }
  engine::LayerColor* colorFillLayer() const { return colorFillLayer_; }
  const engine::RefPtr<engine::Sprite>& brushSprite() const { return brushSprite_; }
  float strokeLength() const { return strokeLength_; }

 private:
  engine::RefPtr<engine::RenderTexture> canvasTexture_;
  engine::LayerColor* colorFillLayer_ = nullptr;
  engine::RefPtr<engine::Sprite> brushSprite_;
  float strokeLength_ = 0.f;
  engine::Point shift_{0.f, 0.f};  // the canvas's place against the glyph board's, in pixels
};

}  // namespace tracing
