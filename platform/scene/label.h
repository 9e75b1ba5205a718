#pragma once
// A text label: text, font, size, fill colour and an optional outline stroke, rasterised into
// its own texture whenever one of them changes. Font names go through the font alias table.
#include <string>

#include "platform/render/text_raster.h"
#include "platform/scene/sprite.h"

namespace engine {

class Label : public Sprite {
 public:
  static Label* create(const std::string& text, const std::string& fontName, float fontSize);
  std::string_view typeName() const override { return "Label"; }

  // A label holds what it can show: the text is cut where it leaves the largest texture
  // (textThatFits), before anything of it is shaped.
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  // Changes are drawn at the next draw (or at once with updateImmediately); the size follows.
  void enableStroke(Color3B color, float width, bool updateImmediately = true);
  void disableStroke();
  // The fill colour of the text (not a tint, so the outline keeps its own colour).
  void setColor(Color3B color) override;
  const std::string& fontFile() const { return fontFile_; }

  void draw(DrawContext& ctx, const AffineTransform& nodeToTarget) override;

 private:
  void rebuild();
  std::string fitted(const std::string& text) const;
  std::string text_;
  std::string fontFile_;
  TextStyle style_;
  bool dirty_ = true;
};

// The font file (under the asset root) for a font name the screens use: "Arial" and
// "Jokerman-Regular.ttf" map to the free fonts the build stages; unknown names fall back to
// the default face.
std::string resolveFontName(const std::string& fontName);

}  // namespace engine
