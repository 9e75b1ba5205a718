#include "platform/scene/label.h"

#include <array>
#include <cstdio>
#include <utility>

#include "platform/base/log.h"
#include "platform/scene/director.h"

namespace engine {

std::string resolveFontName(const std::string& fontName) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kAliases{{
      {"Arial", "fonts/LiberationSans-Bold.ttf"},
      {"Arial.ttf", "fonts/LiberationSans-Bold.ttf"},
      {"Jokerman-Regular.ttf", "fonts/ComicNeue-Bold.otf"},
      {"Jokerman", "fonts/ComicNeue-Bold.otf"},
  }};
  for (const auto& [name, file] : kAliases)
    if (name == fontName) return std::string(file);
  return "fonts/LiberationSans-Bold.ttf";
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
  Label* label = createNode<Label>();
  label->fontFile_ = resolveFontName(fontName);
  label->style_.fontSize = fontSize > 0 && fontSize < 2000 ? fontSize : 24.f;
  label->text_ = label->fitted(text);
  label->rebuild();
  return label;
}

std::string Label::fitted(const std::string& text) const {
  return textThatFits(*Director::shared().assets(), fontFile_, text, style_);
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  std::string shown = fitted(text);
  if (shown == text_) return;
  text_ = std::move(shown);
  dirty_ = true;
}

void Label::enableStroke(Color3B color, float width, bool updateImmediately) {
  style_.outline = width > 0;
  style_.outlineColor = color;
  style_.outlineWidth = width > 0 && width < 200 ? width : 0;
  dirty_ = true;
  if (updateImmediately) rebuild();
}

void Label::disableStroke() {
  style_.outline = false;
  dirty_ = true;
}

void Label::setColor(Color3B color) {
  style_.color = color;
  dirty_ = true;
}

void Label::rebuild() {
  dirty_ = false;
  auto assets = Director::shared().assets();
  const std::string font = fontFile_;
  const std::string text = text_;
  const TextStyle style = style_;
  char styleKey[128];
  std::snprintf(styleKey, sizeof styleKey, "|%g|%u,%u,%u|%d|%u,%u,%u|%g|", double(style.fontSize), style.color.r,
                style.color.g, style.color.b, int(style.outline), style.outlineColor.r, style.outlineColor.g,
                style.outlineColor.b, double(style.outlineWidth));
  setTexture(Director::shared().textureCache().addGenerated(
      fontFile_ + styleKey + text, [assets, font, text, style] { return rasterizeText(*assets, font, text, style); }));
}

void Label::draw(DrawContext& ctx, const AffineTransform& t) {
  if (dirty_) rebuild();
  Sprite::draw(ctx, t);
}

}  // namespace engine
