// A child scribbling over the whole board: whatever the finger does, the paint shows only
// inside the glyph's shape, on every cursive letter and on the first and last glyph of each
// print family (their masks are made the same way), drawn through GL.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/egl_headless.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "shell/native_entry_testing.h"
#include "tracing/board.h"

namespace tracing_test {
namespace {

using engine::Image;

// The render texture that receives paint, in design points (Part of the board's layout).
constexpr float kCanvasLeft = 274.5f, kCanvasBottom = 265.f, kCanvasRight = 749.5f, kCanvasTop = 685.f;

std::optional<Image> frameNow(Board& b) {
  b.frame();
  return engine::Director::shared().renderer().readFrame();
}

// One touch that sweeps the canvas and a margin around it in rows 60 units apart (the brush is
// 50 wide), moving 8 units at a time; the finger stays down, so the glyph is never judged.
void scribbleOverTheCanvas(Board& b) {
  const float left = kCanvasLeft - 20, right = kCanvasRight + 20;
  bool rightwards = true;
  b.downDesign({left, kCanvasTop + 10});
  for (float y = kCanvasTop + 10; y >= kCanvasBottom - 10; y -= 60, rightwards = !rightwards) {
    for (float x = left; x <= right; x += 8) b.moveDesign({rightwards ? x : left + right - x, y});
  }
}

// Whether the fill picture, placed where the board puts it, covers the design point (within a
// pixel of the picture, for the smoothing of its edge when it is scaled).
bool insideFill(const Image& fill, const tracing::FamilyDescription& family, float x, float y) {
  const float u = (x - 512) / float(family.glyphScaleX) + fill.width / 2.f;
  const float v = (482 - y) / float(family.glyphScaleY) + fill.height / 2.f;
  for (int dv = -1; dv <= 1; ++dv)
    for (int du = -1; du <= 1; ++du) {
      const int pu = int(std::floor(u)) + du, pv = int(std::floor(v)) + dv;
      if (pu < 0 || pv < 0 || pu >= fill.width || pv >= fill.height) continue;
      if (fill.pixels[(size_t(pv) * fill.width + pu) * 4 + 3] > 0) return true;
    }
  return false;
}

class Scribble : public ::testing::TestWithParam<const char*> {};

TEST_P(Scribble, PaintStaysInsideTheGlyph) {
  auto context = engine::EglHeadlessContext::create();
  ASSERT_TRUE(context) << "no EGL surfaceless GLES2 context on this machine";
  const auto assets = game_test::GameHarness::assetRoot();
  Board b;
  shell::setGameSettingsForTests({.strokeGuide = false});
  engine::Director::shared().setRenderer(engine::makeGlRenderer({.offscreenScreen = true}));
  const std::string name = GetParam();
  const auto& family = familyNamed(name);
  int glyphs = 0;
  for (int n = 1; n <= family.lastGlyph; n += isCursive(name) ? 1 : family.lastGlyph - 1) {
    SCOPED_TRACE(testing::Message() << name << " " << n);
    ++glyphs;
    enterFamily(b, name, n);
    const auto before = frameNow(b);
    scribbleOverTheCanvas(b);
    const auto after = frameNow(b);
    b.upDesign({0, 0});
    const auto fill = engine::loadImageFile(assets / family.fillPicture(n));
    ASSERT_TRUE(before && after && fill);
    ASSERT_EQ(before->width, 1024);
    int painted = 0, outside = 0;
    // Paint cannot land beyond the canvas: only its rectangle (and a margin) is compared.
    for (int y = 768 - int(kCanvasTop) - 8; y < 768 - int(kCanvasBottom) + 8; ++y)
      for (int x = int(kCanvasLeft) - 8; x < int(kCanvasRight) + 8; ++x) {
        const size_t i = (size_t(y) * after->width + x) * 4;
        int change = 0;
        for (int c = 0; c < 3; ++c) change = std::max(change, std::abs(int(after->pixels[i + c]) - int(before->pixels[i + c])));
        if (change <= 24) continue;
        ++painted;
        // Row 0 is the top of the window; at 1024 x 768 a pixel is a design point.
        if (!insideFill(*fill, family, x + 0.5f, 768 - y - 0.5f)) ++outside;
      }
    EXPECT_GT(painted, 5000) << "the scribble painted the glyph";
    EXPECT_EQ(outside, 0);
  }
  EXPECT_EQ(glyphs, isCursive(name) ? 26 : 2);
}

INSTANTIATE_TEST_SUITE_P(Families, Scribble,
                         ::testing::Values("cursive_capital", "cursive_small", "capital", "small", "number"));

}  // namespace
}  // namespace tracing_test
