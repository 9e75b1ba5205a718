#pragma once
// Rasterises one line (or several, split at '\n') of UTF-8 text with a TrueType font.
#include <optional>
#include <span>
#include <string>

#include "platform/assets/asset_source.h"
#include "platform/base/geometry.h"
#include "platform/render/image.h"

namespace engine {

struct TextStyle {
  float fontSize = 24.f;       // pixel height of the em box
  Color3B color{255, 255, 255};
  bool outline = false;
  Color3B outlineColor{0, 0, 0};
  float outlineWidth = 0.f;    // pixels around every glyph
};

// The largest side of a text's texture, in pixels: as much as phones' GPUs take.
inline constexpr int kMaxTextSide = 4096;

// A premultiplied image just large enough for the text (plus the outline), or none with a
// log line when the font asset cannot be read. Empty text gives a 1 x 1 transparent image.
// What does not fit in kMaxTextSide a side is left out (textThatFits).
std::optional<Image> rasterizeText(const AssetSource& assets, const std::string& fontFile, const std::string& utf8,
                                   const TextStyle& style);
// The same with the font's bytes; `fontName` names it in log lines. A damaged font gives none.
std::optional<Image> rasterizeText(std::span<const unsigned char> font, const std::string& fontName,
                                   const std::string& utf8, const TextStyle& style);

// The text as far as it fits in kMaxTextSide a side: each line up to its first glyph past the
// right edge, and no line past the bottom. The work is that of the text kept, however long
// the text given, so a label can hold what it shows and no more.
std::string textThatFits(const AssetSource& assets, const std::string& fontFile, const std::string& utf8,
                         const TextStyle& style);

// The first character of `utf8` that the font has no glyph for (U+FFFD for bytes that are not
// UTF-8; the first character when the font cannot be read); none when it draws them all.
std::optional<char32_t> firstCharacterNotInFont(const AssetSource& assets, const std::string& fontFile,
                                                const std::string& utf8);

}  // namespace engine
