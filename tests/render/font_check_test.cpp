// Damaged fonts: the check finds what would send the rasteriser outside the file, and a label
// with such a font is refused like a missing one instead of crashing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "log_capture.h"
#include "platform/render/font_check.h"
#include "platform/render/text_raster.h"

namespace engine {
namespace {

const std::filesystem::path kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
const std::filesystem::path kComic = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";

using Font = std::vector<uint8_t>;

Font readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Font(std::istreambuf_iterator<char>(in), {});
}

uint32_t be32(const Font& f, size_t o) { return uint32_t(f[o]) << 24 | f[o + 1] << 16 | f[o + 2] << 8 | f[o + 3]; }
uint16_t be16(const Font& f, size_t o) { return uint16_t(f[o] << 8 | f[o + 1]); }
void put16(Font& f, size_t o, uint16_t v) {
  f[o] = uint8_t(v >> 8);
  f[o + 1] = uint8_t(v);
}

size_t tableOffset(const Font& f, const char (&tag)[5]) {
  const auto table = findFontTable(f, tag);
  EXPECT_TRUE(table) << tag;
  return table ? table->offset : 0;
}

// The glyph data offset (in the file) of the first composite glyph of a TrueType font.
size_t firstCompositeGlyph(const Font& f, uint16_t* index) {
  const size_t head = tableOffset(f, "head"), loca = tableOffset(f, "loca"), glyf = tableOffset(f, "glyf");
  const uint16_t glyphs = be16(f, tableOffset(f, "maxp") + 4);
  const bool longOffsets = be16(f, head + 50) == 1;
  for (uint16_t g = 0; g < glyphs; ++g) {
    const size_t start = longOffsets ? be32(f, loca + 4 * g) : size_t(be16(f, loca + 2 * g)) * 2;
    const size_t end = longOffsets ? be32(f, loca + 4 * g + 4) : size_t(be16(f, loca + 2 * g + 2)) * 2;
    if (end > start && int16_t(be16(f, glyf + start)) < 0) {
      *index = g;
      return glyf + start;
    }
  }
  ADD_FAILURE() << "no composite glyph";
  return 0;
}

TEST(FontCheck, TheBundledFontsAreSound) {
  for (const auto& path : {kSans, kComic}) {
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    EXPECT_EQ(findFontDamage(readAll(path)), "") << path;
  }
}

TEST(FontCheck, FindsDamageTheRasteriserWouldFollow) {
  if (!std::filesystem::exists(kSans) || !std::filesystem::exists(kComic)) GTEST_SKIP() << "fonts not installed";
  struct Case {
    const char* name;
    const std::filesystem::path& font;
    std::function<void(Font&)> damage;
    const char* found;
  };
  const Case cases[] = {
      // The third directory entry's offset (GPOS): kerning read from far outside the file.
      {"directory offset", kSans, [](Font& f) { f[52] ^= 0x40; }, "outside"},
      {"cut short", kSans, [](Font& f) { f.resize(f.size() / 2); }, "outside"},
      {"not a font", kSans, [](Font& f) { f.assign(40, 'x'); }, "not a single"},
      {"no horizontal metrics", kSans, [](Font& f) { put16(f, tableOffset(f, "hhea") + 34, 0); }, "no metrics"},
      {"more glyphs than metrics", kSans, [](Font& f) { put16(f, tableOffset(f, "maxp") + 4, 0xFFFF); },
       "outside"},
      {"location format", kSans, [](Font& f) { put16(f, tableOffset(f, "head") + 50, 7); }, "location format"},
      {"zero units per em", kSans, [](Font& f) { put16(f, tableOffset(f, "head") + 18, 0); }, "units per em"},
      {"glyph locations out of order", kSans,
       [](Font& f) {
         const size_t loca = tableOffset(f, "loca");
         f[loca + 40] = 0xFF;  // glyph 10 (long offsets) starts past glyph 11
       },
       "glyph"},
      {"composite contains itself", kSans,
       [](Font& f) {
         uint16_t index = 0;
         const size_t glyph = firstCompositeGlyph(f, &index);
         put16(f, glyph + 12, index);  // the first component's glyph
       },
       "contains itself"},
      {"character map subtable outside", kSans,
       [](Font& f) {
         const size_t cmap = tableOffset(f, "cmap");
         for (uint16_t i = 0; i < be16(f, cmap + 2); ++i) f[cmap + 4 + 8 * i + 4] = 0x7F;
       },
       "outside"},
      {"CFF header", kComic, [](Font& f) { f[tableOffset(f, "CFF ") + 2] = 0xF0; }, "CFF"},
      {"CFF top dictionary", kComic,
       [](Font& f) {
         const size_t cff = tableOffset(f, "CFF ");
         put16(f, cff + f[cff + 2], 0);  // no names: the top dictionary index is read in their place
       },
       "CFF"},
  };
  for (const Case& c : cases) {
    Font font = readAll(c.font);
    c.damage(font);
    const std::string found = findFontDamage(font);
    EXPECT_NE(found.find(c.found), std::string::npos) << c.name << ": \"" << found << "\"";
  }
}

TEST(FontCheck, ADamagedFontGivesNoTextAndALogLine) {
  if (!std::filesystem::exists(kSans)) GTEST_SKIP() << kSans << " is not installed";
  Font font = readAll(kSans);
  font[52] ^= 0x40;
  const auto dir = std::filesystem::temp_directory_path();
  std::ofstream(dir / "font-check-damaged.ttf", std::ios::binary)
      .write(reinterpret_cast<const char*>(font.data()), std::streamsize(font.size()));
  testing::LogCapture logs;
  EXPECT_FALSE(rasterizeText(*makeFileAssetSource(dir), "font-check-damaged.ttf", "AVATAR To", TextStyle{}));
  EXPECT_TRUE(logs.contains("refusing damaged font")) << (logs.lines.empty() ? "" : logs.lines.back());
  std::filesystem::remove(dir / "font-check-damaged.ttf");
}

}  // namespace
}  // namespace engine
