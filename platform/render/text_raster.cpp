#include "platform/render/text_raster.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/utf8.h"
#include "platform/render/font_check.h"

namespace engine {
namespace {

constexpr std::uintmax_t kMaxFontBytes = std::uintmax_t(64) << 20;
constexpr float kMaxFontSize = 2048.f;
constexpr float kMaxOutline = 64.f;
constexpr size_t kMaxPixels = size_t(16) << 20;

struct PlacedGlyph {
  int glyph;
  float x;  // pen position in the line, pixels
  int line;
};

struct Line {
  std::vector<PlacedGlyph> glyphs;
  float width = 0;
};

// The lines of the text as far as they fit in a texture of kMaxTextSide a side: a line stops at
// its first glyph past the right edge (or after as many characters as the edge has pixels), and
// the lines past the bottom are dropped, each before it is measured. `kept` is the text placed.
struct Layout {
  std::vector<Line> lines;
  std::string kept;
  float lineHeight = 0, baseline = 0;
  int pad = 0;
};

Layout layOut(const stbtt_fontinfo& font, std::string_view utf8, const TextStyle& style, float outline) {
  Layout layout;
  const float scale = stbtt_ScaleForMappingEmToPixels(&font, style.fontSize);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
  layout.lineHeight = std::max(1.f, std::ceil((ascent - descent + lineGap) * scale));
  layout.baseline = std::ceil(ascent * scale);
  // Room for the outline, and one pixel for glyphs whose ink leaves their advance box.
  layout.pad = int(std::ceil(outline)) + 1;
  const float room = float(kMaxTextSide - 2 * layout.pad);
  const size_t maxLines = std::max<size_t>(1, size_t(room / layout.lineHeight));
  layout.lines.emplace_back();
  int previous = 0;
  size_t characters = 0;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = utf8CharAt(utf8, i);
    if (!c) {  // a malformed sequence is skipped byte by byte
      ++i;
      continue;
    }
    const size_t at = i;
    i += c->length;
    if (c->codePoint == U'\n') {
      if (layout.lines.size() == maxLines) break;
      layout.lines.emplace_back();
      layout.kept += '\n';
      previous = 0;
      characters = 0;
      continue;
    }
    const int glyph = stbtt_FindGlyphIndex(&font, int(c->codePoint));
    Line& line = layout.lines.back();
    float x = line.width;
    // 0: the font has no such glyph; a character map may also name glyphs past the last.
    const bool drawn = glyph > 0 && glyph < font.numGlyphs;
    int advance = 0, bearing = 0;
    if (drawn) {
      if (previous) x += stbtt_GetGlyphKernAdvance(&font, previous, glyph) * scale;
      stbtt_GetGlyphHMetrics(&font, glyph, &advance, &bearing);
    }
    if (x + advance * scale > room || ++characters > size_t(kMaxTextSide)) {
      const size_t eol = utf8.find('\n', i);  // the rest of the line is not looked at
      i = eol == std::string_view::npos ? utf8.size() : eol;
      continue;
    }
    layout.kept.append(utf8.substr(at, c->length));
    if (!drawn) continue;
    line.glyphs.push_back({glyph, x, int(layout.lines.size() - 1)});
    line.width = x + advance * scale;
    previous = glyph;
  }
  return layout;
}

float outlineOf(const TextStyle& style) {
  return style.outline && std::isfinite(style.outlineWidth) ? std::clamp(style.outlineWidth, 0.f, kMaxOutline) : 0.f;
}

std::optional<std::vector<unsigned char>> readFontFile(const AssetSource& assets, const std::string& name) {
  auto bytes = assets.read(name);
  if (!bytes || bytes->empty() || bytes->size() > kMaxFontBytes) {
    log("text: cannot use font file %s", name.c_str());
    return std::nullopt;
  }
  return std::vector<unsigned char>(bytes->begin(), bytes->end());
}

// One-dimensional squared distance transform (lower envelope of parabolas): d[q] becomes
// min over p of (q - p)^2 + f[p].
void distance1d(const double* f, int n, double* d, int* v, double* z) {
  int k = 0;
  v[0] = 0;
  z[0] = -1e30;
  z[1] = 1e30;
  for (int q = 1; q < n; ++q) {
    double s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
    while (k > 0 && s <= z[k]) {
      --k;
      s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = 1e30;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    d[q] = double(q - v[k]) * (q - v[k]) + f[v[k]];
  }
}

// Coverage grown by a disc of radius r with an antialiased rim, through an exact Euclidean
// distance transform: linear in the number of pixels, whatever the radius.
std::vector<uint8_t> dilate(const std::vector<uint8_t>& coverage, int w, int h, float r) {
  constexpr double kFar = 1e20;
  const int n = std::max(w, h);
  std::vector<double> grid(size_t(w) * h), f(n), d(n), z(n + 1);
  std::vector<int> v(n);
  for (size_t i = 0; i < grid.size(); ++i) grid[i] = coverage[i] >= 128 ? 0 : kFar;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[y] = grid[size_t(y) * w + x];
    distance1d(f.data(), h, d.data(), v.data(), z.data());
    for (int y = 0; y < h; ++y) grid[size_t(y) * w + x] = d[y];
  }
  std::vector<uint8_t> out(coverage.size(), 0);
  for (int y = 0; y < h; ++y) {
    double* row = &grid[size_t(y) * w];
    distance1d(row, w, d.data(), v.data(), z.data());
    for (int x = 0; x < w; ++x) {
      const double rim = std::clamp(double(r) + 0.5 - std::sqrt(d[x]), 0.0, 1.0);
      const size_t i = size_t(y) * w + x;
      out[i] = std::max(coverage[i], uint8_t(std::lround(rim * 255)));
    }
  }
  return out;
}


// The rasteriser sizes its CFF buffer as if the table ran on for 512 MB; once the table has
// been checked, its reads are held to the table's real extent.
void boundCffReads(stbtt_fontinfo& font, std::span<const unsigned char> bytes) {
  if (!font.cff.size) return;
  const auto table = findFontTable(bytes, "CFF ");
  if (!table) return;
  const int length = int(table->length);
  if (font.fdselect.size) font.fdselect.size = std::max(0, length - int(font.fdselect.data - font.cff.data));
  font.cff.size = length;
}

bool reportDamage(std::span<const unsigned char> font, const std::string& fontName) {
  const std::string damage = findFontDamage(font);
  if (damage.empty()) return false;
  log("text: refusing damaged font %s (%s)", fontName.c_str(), damage.c_str());
  return true;
}

// Font files are read once per source: a screen makes dozens of labels from the same two faces.
// Only the latest source's fonts are kept: a relaunch brings a new source, and the fonts of one
// that has gone (half a megabyte a launch) would otherwise stay for the life of the process.
// A damaged font is refused here, before the rasteriser sees it.
const std::vector<unsigned char>* readFont(const AssetSource& assets, const std::string& name) {
  struct FontCache {
    uint64_t source = 0;
    std::map<std::string, std::vector<unsigned char>> fonts;
  };
  static FontCache cache;
  if (cache.source != assets.serial()) cache = FontCache{assets.serial(), {}};
  if (auto it = cache.fonts.find(name); it != cache.fonts.end()) return &it->second;
  auto bytes = readFontFile(assets, name);
  if (!bytes || reportDamage(*bytes, name)) return nullptr;
  return &cache.fonts.emplace(name, std::move(*bytes)).first->second;
}

bool openFont(stbtt_fontinfo& font, std::span<const unsigned char> fontData) {
  const int offset = stbtt_GetFontOffsetForIndex(fontData.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font, fontData.data(), offset)) return false;
  boundCffReads(font, fontData);
  return true;
}

bool sizeInRange(const TextStyle& style) { return style.fontSize > 0.f && style.fontSize <= kMaxFontSize; }

// Text in a font that has passed the check.
std::optional<Image> rasterizeChecked(std::span<const unsigned char> fontData, const std::string& fontName,
                                      const std::string& utf8, const TextStyle& style) {
  stbtt_fontinfo font;
  if (!openFont(font, fontData)) {
    log("text: %s is not a font we can read", fontName.c_str());
    return std::nullopt;
  }
  if (!sizeInRange(style)) {
    log("text: font size %g is out of range", double(style.fontSize));
    return std::nullopt;
  }
  if (utf8.empty()) {
    Image empty;
    empty.width = empty.height = 1;
    empty.pixels.assign(4, 0);
    return empty;
  }

  const float scale = stbtt_ScaleForMappingEmToPixels(&font, style.fontSize);
  const float outline = outlineOf(style);
  const Layout layout = layOut(font, utf8, style, outline);
  const std::vector<Line>& lines = layout.lines;
  const float lineHeight = layout.lineHeight, baseline = layout.baseline;
  const int pad = layout.pad;
  float textWidth = 0;
  for (const Line& l : lines) textWidth = std::max(textWidth, l.width);
  const int width = int(std::ceil(textWidth)) + 2 * pad;
  const int height = int(lineHeight * float(lines.size())) + 2 * pad;
  if (size_t(width) * size_t(height) > kMaxPixels) {
    log("text: %d x %d pixels of text is too large", width, height);
    return std::nullopt;
  }

  std::vector<uint8_t> fill(size_t(width) * height, 0);
  std::vector<uint8_t> glyphBitmap;
  for (const Line& line : lines) {
    const float lineX = pad + (textWidth - line.width) / 2;  // centred
    const float lineY = pad + baseline + lineHeight * float(&line - lines.data());
    for (const PlacedGlyph& g : line.glyphs) {
      const float penX = lineX + g.x;
      const float shiftX = penX - std::floor(penX);
      int x0, y0, x1, y1;
      stbtt_GetGlyphBitmapBoxSubpixel(&font, g.glyph, scale, scale, shiftX, 0, &x0, &y0, &x1, &y1);
      const int gw = x1 - x0, gh = y1 - y0;
      if (gw <= 0 || gh <= 0 || size_t(gw) * size_t(gh) > kMaxPixels) continue;
      glyphBitmap.assign(size_t(gw) * gh, 0);
      stbtt_MakeGlyphBitmapSubpixel(&font, glyphBitmap.data(), gw, gh, gw, scale, scale, shiftX, 0,
                                    g.glyph);
      const int ox = int(std::floor(penX)) + x0, oy = int(lineY) + y0;
      for (int y = 0; y < gh; ++y) {
        const int ty = oy + y;
        if (ty < 0 || ty >= height) continue;
        for (int x = 0; x < gw; ++x) {
          const int tx = ox + x;
          if (tx < 0 || tx >= width) continue;
          uint8_t& dst = fill[size_t(ty) * width + tx];
          dst = std::max(dst, glyphBitmap[size_t(y) * gw + x]);
        }
      }
    }
  }

  std::vector<uint8_t> ring;
  if (outline > 0) ring = dilate(fill, width, height, outline);

  Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(size_t(width) * height * 4);
  const Color3B fc = style.color, oc = style.outlineColor;
  for (size_t i = 0; i < fill.size(); ++i) {
    // Fill over outline, both premultiplied; alphas in 0..255, products rounded.
    const unsigned af = fill[i];
    const unsigned ao = ring.empty() ? 0u : (ring[i] * (255u - af) + 127u) / 255u;
    uint8_t* p = &image.pixels[i * 4];
    p[0] = uint8_t((fc.r * af + oc.r * ao + 127u) / 255u);
    p[1] = uint8_t((fc.g * af + oc.g * ao + 127u) / 255u);
    p[2] = uint8_t((fc.b * af + oc.b * ao + 127u) / 255u);
    p[3] = uint8_t(std::min(255u, af + ao));
  }
  return image;
}

}  // namespace

std::optional<Image> rasterizeText(const AssetSource& assets, const std::string& fontFile, const std::string& utf8,
                                   const TextStyle& style) {
  const auto* font = readFont(assets, fontFile);
  if (!font) return std::nullopt;
  return rasterizeChecked(*font, fontFile, utf8, style);
}

std::optional<Image> rasterizeText(std::span<const unsigned char> font, const std::string& fontName,
                                   const std::string& utf8, const TextStyle& style) {
  if (reportDamage(font, fontName)) return std::nullopt;
  return rasterizeChecked(font, fontName, utf8, style);
}

std::string textThatFits(const AssetSource& assets, const std::string& fontFile, const std::string& utf8,
                         const TextStyle& style) {
  // Far from either edge whatever its glyphs: kept as it is, unmeasured.
  if (float(utf8.size()) * 2 * style.fontSize + 2 * (outlineOf(style) + 1) <= float(kMaxTextSide)) return utf8;
  const auto* data = readFont(assets, fontFile);
  stbtt_fontinfo font;
  // Without a usable font nothing is drawn; the text is still held to as many bytes as pixels.
  if (!data || !openFont(font, *data) || !sizeInRange(style)) return utf8.substr(0, size_t(kMaxTextSide));
  return layOut(font, utf8, style, outlineOf(style)).kept;
}

std::optional<char32_t> firstCharacterNotInFont(const AssetSource& assets, const std::string& fontFile,
                                                const std::string& utf8) {
  const auto* bytes = readFont(assets, fontFile);
  stbtt_fontinfo font;
  const bool readable = bytes && openFont(font, *bytes);
  for (size_t i = 0; i < utf8.size();) {
    const auto c = utf8CharAt(utf8, i);
    if (!c) return U'\uFFFD';
    if (!readable || stbtt_FindGlyphIndex(&font, int(c->codePoint)) == 0) return c->codePoint;
    i += c->length;
  }
  return std::nullopt;
}

}  // namespace engine
