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

// The render texture that receives paint, in design points, as the board lays it out.
constexpr float kCanvasLeft = 274.5f, kCanvasBottom = 265.f, kCanvasRight = 749.5f, kCanvasTop = 685.f;

std::optional<Image> frameNow(Board& b) {
  b.frame();
  return engine::Director::shared().renderer().readFrame();
}

// One touch that zigzags over the canvas and a margin around it in rows 100 units apart,
// moving 8 units at a time; the finger stays down, so the glyph is not judged.
void scribbleOverTheCanvas(Board& b) {
  const float left = kCanvasLeft - 20, right = kCanvasRight + 20;
  bool rightwards = true;
  b.downDesign({left, kCanvasTop + 10});
  for (float y = kCanvasTop + 10; y >= kCanvasBottom - 10; y -= 100, rightwards = !rightwards) {
    for (float x = left; x <= right; x += 8) b.moveDesign({rightwards ? x : left + right - x, y - (x - left) / 10});
  }
}

// Whether a glyph picture, placed where the board puts it, has ink at a design point: any
// within `reach` pixels of the picture, or (`all`) full ink at every one of them.
bool inkAt(const Image& picture, const tracing::FamilyDescription& family, float x, float y, int reach, bool all) {
  const int u = int(std::floor((x - 512) / float(family.glyphScaleX) + picture.width / 2.f));
  const int v = int(std::floor((482 - y) / float(family.glyphScaleY) + picture.height / 2.f));
  for (int dv = -reach; dv <= reach; ++dv)
    for (int du = -reach; du <= reach; ++du) {
      const int pu = u + du, pv = v + dv;
      const bool in = pu >= 0 && pv >= 0 && pu < picture.width && pv < picture.height;
      const int a = in ? picture.pixels[(size_t(pv) * picture.width + pu) * 4 + 3] : 0;
      if (all && a < 255) return false;
      if (!all && a > 0) return true;
    }
  return all;
}

struct PaintCount {
  int painted = 0;
  int outside = 0;     // painted where the glyph is not (a pixel of the picture away from it)
  int insideBare = 0;  // not painted well inside the glyph, where its outline does not cover it
};

// The board is drawn at half the design frame's size, so that a window pixel is two design
// units wide and the frames cost a quarter.
constexpr int kWindowWidth = 512, kWindowHeight = 384;
constexpr float kUnitsPerPixel = 2;

// Compares two frames over the canvas (paint cannot land beyond it) and a margin.
PaintCount countPaint(const Image& before, const Image& after, const Image& fill, const Image& outline,
                      const tracing::FamilyDescription& family) {
  PaintCount count;
  for (int y = int((768 - kCanvasTop) / kUnitsPerPixel) - 4; y < int((768 - kCanvasBottom) / kUnitsPerPixel) + 4; ++y)
    for (int x = int(kCanvasLeft / kUnitsPerPixel) - 4; x < int(kCanvasRight / kUnitsPerPixel) + 4; ++x) {
      const size_t i = (size_t(y) * after.width + x) * 4;
      int change = 0;
      for (int c = 0; c < 3; ++c) change = std::max(change, std::abs(int(after.pixels[i + c]) - int(before.pixels[i + c])));
      // Row 0 is the top of the window.
      const float dx = (x + 0.5f) * kUnitsPerPixel, dy = 768 - (y + 0.5f) * kUnitsPerPixel;
      if (change > 24) {
        ++count.painted;
        if (!inkAt(fill, family, dx, dy, 2, false)) ++count.outside;
      } else if (inkAt(fill, family, dx, dy, 4, true) && !inkAt(outline, family, dx, dy, 2, false)) {
        ++count.insideBare;
      }
    }
  return count;
}

class Scribble : public ::testing::TestWithParam<const char*> {};

// A scribble over the board and beyond it shows only inside the glyph; so does paint over the
// whole canvas (what the board lays down when the glyph is finished), which shows everywhere
// inside it.
TEST_P(Scribble, PaintStaysInsideTheGlyph) {
  auto context = engine::EglHeadlessContext::create();
  ASSERT_TRUE(context) << "no EGL surfaceless GLES2 context on this machine";
  const auto assets = game_test::GameHarness::assetRoot();
  Board b(kWindowWidth, kWindowHeight);
  shell::setGameSettingsForTests({.strokeGuide = false});
  engine::Director::shared().setRenderer(engine::makeGlRenderer({.offscreenScreen = true}));
  const std::string name = GetParam();
  const auto& family = familyNamed(name);
  int glyphs = 0;
  for (int n = 1; n <= family.glyphCount; n += isCursive(name) ? 1 : family.glyphCount - 1) {
    SCOPED_TRACE(testing::Message() << name << " " << n);
    ++glyphs;
    TracingScene* scene = enterAfresh(b, name, n);
    const auto fill = engine::loadImageFile(assets / family.fillPicture(n));
    const auto outline = engine::loadImageFile(assets / family.outlinePicture(n));
    const auto before = frameNow(b);
    scribbleOverTheCanvas(b);
    const auto scribbled = frameNow(b);
    b.upDesign({0, 0});
    scene->canvasTexture()->begin();
    scene->canvasTexture()->drawNode(scene->colorFillLayer());
    scene->canvasTexture()->end();
    const auto covered = frameNow(b);
    ASSERT_TRUE(before && scribbled && covered && fill && outline);
    ASSERT_EQ(before->width, kWindowWidth);

    const PaintCount scribble = countPaint(*before, *scribbled, *fill, *outline, family);
    EXPECT_GT(scribble.painted, 750) << "the scribble painted the glyph";
    EXPECT_EQ(scribble.outside, 0);
    const PaintCount all = countPaint(*before, *covered, *fill, *outline, family);
    EXPECT_EQ(all.outside, 0);
    EXPECT_EQ(all.insideBare, 0);
    EXPECT_GT(all.painted, scribble.painted);
  }
  EXPECT_EQ(glyphs, isCursive(name) ? 26 : 2);
}

INSTANTIATE_TEST_SUITE_P(Families, Scribble,
                         ::testing::Values("capital-cursive", "small-cursive", "capital", "small", "number"));

}  // namespace
}  // namespace tracing_test
