// Text rasterisation: ink where the words are, outline width, colour, lines, bad fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "log_capture.h"
#include "platform/render/text_raster.h"

namespace engine {
namespace {

const std::filesystem::path kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
const std::filesystem::path kComic = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";

// The font as an asset of a source over its folder, as the game reads it.
std::optional<Image> rasterize(const std::filesystem::path& font, const std::string& text, const TextStyle& style) {
  return rasterizeText(*makeFileAssetSource(font.parent_path()), font.filename().string(), text, style);
}

struct InkBox {
  int minX = INT32_MAX, maxX = -1, minY = INT32_MAX, maxY = -1;
  int count = 0;
  float centreX() const { return (minX + maxX) / 2.f; }
};

InkBox inkBox(const Image& im, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0) x1 = im.width;
  if (y1 < 0) y1 = im.height;
  InkBox box;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (im.pixels[(size_t(y) * im.width + x) * 4 + 3] > 128) {
        box.minX = std::min(box.minX, x);
        box.maxX = std::max(box.maxX, x);
        box.minY = std::min(box.minY, y);
        box.maxY = std::max(box.maxY, y);
        ++box.count;
      }
  return box;
}

class TextFonts : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(TextFonts, AWordHasInkInTheMiddleInItsColour) {
  if (!std::filesystem::exists(GetParam())) GTEST_SKIP() << GetParam() << " is not installed";
  TextStyle style;
  style.fontSize = 48;
  style.color = {200, 30, 60};
  auto image = rasterize(GetParam(), "Hello", style);
  ASSERT_TRUE(image);
  EXPECT_GT(image->width, 3 * image->height / 2);
  EXPECT_LT(image->height, 80);
  const InkBox middle = inkBox(*image, image->width / 3, 0, 2 * image->width / 3, image->height);
  EXPECT_GT(middle.count, 50);
  const InkBox all = inkBox(*image);
  EXPECT_LE(all.minX, 6);  // the image is just large enough: side bearings and a pixel
  EXPECT_GE(all.maxX, image->width - 7);
  int solid = 0;
  for (size_t i = 0; i < image->pixels.size(); i += 4) {
    const uint8_t* p = &image->pixels[i];
    if (p[3] == 255) {
      ++solid;
      EXPECT_EQ(p[0], 200);
      EXPECT_EQ(p[1], 30);
      EXPECT_EQ(p[2], 60);
    }
    EXPECT_LE(p[0], p[3]);  // premultiplied
  }
  EXPECT_GT(solid, 100);
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextFonts, ::testing::Values(kSans, kComic));

TEST(TextRaster, OutlineWidensTheInkByItsWidthInItsColour) {
  TextStyle plain;
  plain.fontSize = 40;
  TextStyle outlined = plain;
  outlined.outline = true;
  outlined.outlineColor = {0, 0, 255};
  outlined.outlineWidth = 4;
  auto a = rasterize(kSans, "Ink", plain);
  auto b = rasterize(kSans, "Ink", outlined);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(b->width - a->width, 8);
  EXPECT_EQ(b->height - a->height, 8);
  const InkBox ia = inkBox(*a), ib = inkBox(*b);
  EXPECT_NEAR((ib.maxX - ib.minX) - (ia.maxX - ia.minX), 8, 2);
  EXPECT_NEAR((ib.maxY - ib.minY) - (ia.maxY - ia.minY), 8, 2);
  // The leftmost inked column is outline: blue, not white.
  const uint8_t* edge = &b->pixels[(size_t((ib.minY + ib.maxY) / 2) * b->width + ib.minX + 1) * 4];
  if (edge[3] > 200) {
    EXPECT_LT(edge[0], 40);
    EXPECT_GT(edge[2], 200);
  }
  int white = 0, blue = 0;
  for (size_t i = 0; i < b->pixels.size(); i += 4) {
    const uint8_t* p = &b->pixels[i];
    if (p[3] < 250) continue;
    if (p[0] > 250 && p[2] > 250) ++white;
    if (p[0] < 5 && p[2] > 250) ++blue;
  }
  EXPECT_GT(white, 50);
  EXPECT_GT(blue, 50);
}

TEST(TextRaster, LinesAreCentredAndStackedDown) {
  TextStyle style;
  style.fontSize = 32;
  auto one = rasterize(kSans, "WWWW", style);
  auto two = rasterize(kSans, "I\nWWWW", style);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(two->width, one->width);
  EXPECT_GT(two->height, one->height * 3 / 2);
  const InkBox top = inkBox(*two, 0, 0, -1, two->height / 2);
  const InkBox bottom = inkBox(*two, 0, two->height / 2);
  EXPECT_NEAR(top.centreX(), two->width / 2.f, 2.f);
  EXPECT_LT(top.maxX - top.minX, 12);
  EXPECT_GT(bottom.maxX - bottom.minX, two->width - 10);
}

TEST(TextRaster, DecodesUtf8AndSkipsWhatTheFontLacks) {
  TextStyle style;
  style.fontSize = 32;
  auto e = rasterize(kSans, "e", style);
  auto eAcute = rasterize(kSans, "\xC3\xA9", style);                 // é, two bytes
  auto withMissing = rasterize(kSans, "e\xE4\xB8\xAD\xFF", style);  // 中 (not in the font), a stray byte
  ASSERT_TRUE(e && eAcute && withMissing);
  EXPECT_EQ(eAcute->width, e->width);
  EXPECT_LT(inkBox(*eAcute).minY, inkBox(*e).minY);  // the accent sits above
  EXPECT_EQ(withMissing->width, e->width);
  EXPECT_EQ(withMissing->pixels, e->pixels);
}

// A megabyte of text (a damaged value shown on a label) is cut where it leaves the largest
// texture: each line at the right edge, the lines past the bottom dropped.
TEST(TextRaster, TextIsCutWhereItLeavesTheLargestTexture) {
  const auto assets = makeFileAssetSource(kSans.parent_path());
  const std::string font = kSans.filename().string();
  TextStyle style;
  style.fontSize = 24;
  EXPECT_EQ(textThatFits(*assets, font, "Capital letters", style), "Capital letters");
  std::string manyLines;
  for (int i = 0; i < 100000; ++i) manyLines += "line\n";
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"one long line", std::string(1 << 20, 'W')},
      {"a long line among short ones", "short\n" + std::string(1 << 20, '9') + "\nend"},
      {"many lines", manyLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string kept = textThatFits(*assets, font, c.text, style);
    EXPECT_LT(kept.size(), 40000u);
    EXPECT_EQ(textThatFits(*assets, font, kept, style), kept) << "what is kept fits";
    const auto image = rasterize(kSans, c.text, style);
    ASSERT_TRUE(image);
    EXPECT_LE(image->width, kMaxTextSide);
    EXPECT_LE(image->height, kMaxTextSide);
    EXPECT_GT(std::max(image->width, image->height), kMaxTextSide - 100);  // as much as fits is shown
    const auto keptImage = rasterize(kSans, kept, style);
    ASSERT_TRUE(keptImage);
    EXPECT_EQ(keptImage->pixels, image->pixels);
  }
  EXPECT_EQ(textThatFits(*assets, font, cases[1].text, style).rfind("short\n9999", 0), 0u);
  EXPECT_NE(textThatFits(*assets, font, cases[1].text, style).find("9\nend"), std::string::npos);
}

TEST(TextRaster, EmptyTextIsOneClearPixel) {
  auto image = rasterize(kSans, "", TextStyle{});
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 1);
  EXPECT_EQ(image->height, 1);
  EXPECT_EQ(image->pixels[3], 0);
}

TEST(TextRaster, BadFontOrSizeGivesNoneAndALogLine) {
  const auto notAFont = std::filesystem::temp_directory_path() / "render-text-not-a-font.ttf";
  { std::ofstream(notAFont) << "this is not a font"; }
  struct Case {
    std::filesystem::path font;
    float size;
    const char* logged;
  };
  const Case cases[] = {
      {"/no/such/font/Missing.ttf", 24, "Missing.ttf"},
      {notAFont, 24, "render-text-not-a-font.ttf"},
      {kSans, -3, "size"},
      {kSans, std::nanf(""), "size"},
  };
  for (const Case& c : cases) {
    testing::LogCapture logs;
    TextStyle style;
    style.fontSize = c.size;
    EXPECT_FALSE(rasterize(c.font, "Hi", style)) << c.font;
    EXPECT_TRUE(logs.contains(c.logged)) << c.font;
  }
  std::filesystem::remove(notAFont);
}

}  // namespace
}  // namespace engine
