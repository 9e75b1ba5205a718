// Pixels drawn by the GL renderer on a headless context, read back with tolerances.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "quad_helpers.h"

namespace engine {
namespace {

using testing::near;
using testing::pixelAt;
using testing::rectQuad;
using testing::solidImage;

using testing::kNormal;
using testing::kCut;
constexpr std::array<int, 4> kBlack{0, 0, 0, 255};
constexpr std::array<int, 4> kClear{0, 0, 0, 0};
constexpr std::array<int, 4> kRed{255, 0, 0, 255};

using GlRendererTest = testing::GlTest;

// 2 x 2, rows top first: white, blue / red, green.
Image quadrantImage() {
  Image image;
  image.width = 2;
  image.height = 2;
  image.pixels = {255, 255, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
  return image;
}

TEST_F(GlRendererTest, TexturedQuadWithTintAndOpacityLandsInPlace) {
  TextureId tex = renderer->createTexture(quadrantImage(), {});
  // 64 x 64 pixels showing 128 x 128 points: the quad covers the bottom-left quarter.
  renderer->beginFrame(64, 64, {128, 128});
  // Tint (255, 128, 255) at opacity 128, premultiplied.
  renderer->drawQuad(tex, kNormal, rectQuad(0, 0, 64, 64, {128, 64, 128, 128}));
  renderer->endFrame();
  auto frame = renderer->readFrame();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width, 64);
  // The quad spans image columns 0..31 and rows 32..63; texture top is at row 32.
  EXPECT_TRUE(near(pixelAt(*frame, 2, 34), {128, 64, 128, 255}));  // white texel, tinted
  EXPECT_TRUE(near(pixelAt(*frame, 29, 34), {0, 0, 128, 255}));    // blue
  EXPECT_TRUE(near(pixelAt(*frame, 2, 61), {128, 0, 0, 255}));     // red
  EXPECT_TRUE(near(pixelAt(*frame, 29, 61), {0, 64, 0, 255}));     // green
  EXPECT_TRUE(near(pixelAt(*frame, 40, 10), kBlack));
  EXPECT_TRUE(near(pixelAt(*frame, 16, 20), kBlack));  // above the quad
  EXPECT_TRUE(near(pixelAt(*frame, 40, 50), kBlack));  // right of it
}

TEST_F(GlRendererTest, ZeroOneMinusSrcAlphaCutsAHoleInATarget) {
  RenderTargetId target = renderer->createRenderTarget(32, 32);
  ASSERT_NE(target, 0u);
  auto blank = renderer->readRenderTarget(target);
  ASSERT_TRUE(blank);
  EXPECT_TRUE(near(pixelAt(*blank, 16, 16), kClear));  // cleared at creation

  renderer->beginTarget(target);
  renderer->drawQuad(0, kNormal, rectQuad(0, 0, 32, 32, {255, 0, 0, 255}));
  renderer->drawQuad(0, kCut, rectQuad(8, 8, 8, 16, {255, 255, 255, 255}));    // full hole
  renderer->drawQuad(0, kCut, rectQuad(16, 8, 8, 16, {128, 128, 128, 128}));  // half
  renderer->endTarget();
  auto mask = renderer->readRenderTarget(target);
  ASSERT_TRUE(mask);
  EXPECT_TRUE(near(pixelAt(*mask, 2, 2), kRed));
  EXPECT_TRUE(near(pixelAt(*mask, 12, 16), kClear));
  EXPECT_TRUE(near(pixelAt(*mask, 20, 16), {127, 0, 0, 127}));
  EXPECT_TRUE(near(pixelAt(*mask, 28, 16), kRed));
}

TEST_F(GlRendererTest, RenderTargetIsUprightOnScreenAndInReadBack) {
  RenderTargetId target = renderer->createRenderTarget(32, 32);
  renderer->beginTarget(target);
  // Top half of the target's point space (origin bottom left).
  renderer->drawQuad(0, kNormal, rectQuad(0, 16, 32, 16, {255, 0, 0, 255}));
  renderer->endTarget();

  auto canvas = renderer->readRenderTarget(target);
  ASSERT_TRUE(canvas);
  EXPECT_TRUE(near(pixelAt(*canvas, 16, 4), kRed));
  EXPECT_TRUE(near(pixelAt(*canvas, 16, 28), kClear));

  renderer->beginFrame(32, 32, {32, 32});
  renderer->drawQuad(renderer->renderTargetTexture(target), kNormal, rectQuad(0, 0, 32, 32));
  renderer->endFrame();
  auto frame = renderer->readFrame();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(near(pixelAt(*frame, 16, 4), kRed));
  EXPECT_TRUE(near(pixelAt(*frame, 16, 28), kBlack));
}

TEST_F(GlRendererTest, NestedTargetsRestoreTheOuterDestination) {
  RenderTargetId outer = renderer->createRenderTarget(40, 20);
  RenderTargetId inner = renderer->createRenderTarget(10, 10);
  renderer->beginFrame(20, 20, {20, 20});
  renderer->drawQuad(0, kNormal, rectQuad(0, 0, 10, 20, {0, 0, 255, 255}));  // screen: left half
  renderer->beginTarget(outer);
  renderer->drawQuad(0, kNormal, rectQuad(0, 0, 10, 20, {255, 0, 0, 255}));
  renderer->beginTarget(inner);
  renderer->drawQuad(0, kNormal, rectQuad(0, 0, 10, 10, {0, 255, 0, 255}));
  renderer->endTarget();
  // Back in the 40 x 20 target: its viewport and point space must be in force again.
  renderer->drawQuad(0, kNormal, rectQuad(30, 0, 10, 20, {255, 0, 0, 255}));
  renderer->endTarget();
  renderer->drawQuad(0, kNormal, rectQuad(10, 0, 10, 20, {0, 255, 0, 255}));  // screen: right
  renderer->endFrame();

  auto o = renderer->readRenderTarget(outer);
  auto i = renderer->readRenderTarget(inner);
  auto f = renderer->readFrame();
  ASSERT_TRUE(o && i && f);
  EXPECT_TRUE(near(pixelAt(*o, 5, 10), kRed));
  EXPECT_TRUE(near(pixelAt(*o, 20, 10), kClear));
  EXPECT_TRUE(near(pixelAt(*o, 35, 10), kRed));
  EXPECT_TRUE(near(pixelAt(*i, 5, 5), {0, 255, 0, 255}));
  EXPECT_TRUE(near(pixelAt(*f, 5, 10), {0, 0, 255, 255}));
  EXPECT_TRUE(near(pixelAt(*f, 15, 10), {0, 255, 0, 255}));
}

TEST_F(GlRendererTest, DrawingIntoATargetBetweenFramesShowsInTheNextFrame) {
  RenderTargetId canvas = renderer->createRenderTarget(16, 16);
  renderer->beginFrame(16, 16, {16, 16});
  renderer->drawQuad(renderer->renderTargetTexture(canvas), kNormal, rectQuad(0, 0, 16, 16));
  renderer->endFrame();

  // A touch handler paints between frames.
  renderer->beginTarget(canvas);
  renderer->drawQuad(0, kNormal, rectQuad(0, 0, 8, 16, {0, 200, 0, 255}));
  renderer->endTarget();

  renderer->beginFrame(16, 16, {16, 16});
  renderer->drawQuad(renderer->renderTargetTexture(canvas), kNormal, rectQuad(0, 0, 16, 16));
  renderer->endFrame();
  auto frame = renderer->readFrame();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(near(pixelAt(*frame, 3, 8), {0, 200, 0, 255}));
  EXPECT_TRUE(near(pixelAt(*frame, 12, 8), kBlack));
}

TEST_F(GlRendererTest, APlacedScreenDrawsInItsBoxWithBlackBands) {
  // A 16 x 12 frame at (8, 2) on a 32 x 16 surface: bands of 8 left and right, 2 below and above.
  renderer->placeScreen({32, 16, 8, 2});
  renderer->beginFrame(16, 12, {4, 3});
  renderer->drawQuad(0, kNormal, rectQuad(0, 0, 4, 3, {255, 0, 0, 255}));
  renderer->drawQuad(0, kNormal, rectQuad(0, 0, 1, 1, {0, 0, 255, 255}));  // the frame's lower-left point
  renderer->endFrame();
  auto frame = renderer->readFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, 32);
  EXPECT_EQ(frame->height, 16);
  EXPECT_TRUE(near(pixelAt(*frame, 16, 8), kRed));
  EXPECT_TRUE(near(pixelAt(*frame, 9, 12), {0, 0, 255, 255}));
  for (auto [x, y] : {std::pair{3, 8}, {28, 8}, {16, 0}, {16, 15}, {7, 8}, {24, 8}}) {
    EXPECT_TRUE(near(pixelAt(*frame, x, y), kBlack)) << x << ", " << y;
  }
  // Back to the whole surface.
  renderer->placeScreen({});
  renderer->beginFrame(16, 12, {4, 3});
  renderer->drawQuad(0, kNormal, rectQuad(0, 0, 4, 3, {255, 0, 0, 255}));
  renderer->endFrame();
  frame = renderer->readFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, 16);
  EXPECT_TRUE(near(pixelAt(*frame, 0, 0), kRed));
}

TEST_F(GlRendererTest, CountsTheSameDrawCallsAsTheNullRenderer) {
  auto null = makeNullRenderer();
  for (Renderer* r : {renderer.get(), null.get()}) {
    TextureId a = r->createTexture(solidImage(4, 4, {255, 0, 0, 255}), {});
    TextureId b = r->createTexture(solidImage(4, 4, {0, 0, 255, 255}), {});
    TextureId c = r->createTexture(solidImage(4, 4, {0, 255, 0, 255}), {});
    RenderTargetId t = r->createRenderTarget(8, 8);
    r->beginFrame(64, 64, {64, 64});
    for (int i = 0; i < 5; ++i) r->drawQuad(a, kNormal, rectQuad(float(i), 0, 4, 4));  // 1
    r->drawQuad(a, kCut, rectQuad(0, 0, 4, 4));                                     // 2
    r->drawQuad(b, kCut, rectQuad(0, 0, 4, 4));                                     // still 2: small
    r->drawQuad(c, kCut, rectQuad(0, 0, 40, 40));                                   // 3: too large to share
    r->beginTarget(t);
    r->drawQuad(b, kNormal, rectQuad(0, 0, 4, 4));  // 4: a target switch splits too
    r->endTarget();
    r->drawQuad(b, kCut, rectQuad(0, 0, 4, 4));                          // 5
    r->drawQuad(r->renderTargetTexture(t), kCut, rectQuad(0, 0, 4, 4));  // 6: a target's texture draws alone
    r->endFrame();
  }
  EXPECT_EQ(renderer->stats().drawCalls, 6u);
  EXPECT_EQ(null->stats().drawCalls, renderer->stats().drawCalls);
  EXPECT_EQ(null->stats().quads, renderer->stats().quads);
  EXPECT_EQ(null->stats().targetSwitches, renderer->stats().targetSwitches);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// An opaque picture (drawn with blending off), solid quads (no texture) and a blended one.
void drawMixedFrame(Renderer& r, TextureId picture) {
  r.beginFrame(64, 64, {64, 64});
  r.drawQuad(0, kNormal, rectQuad(0, 0, 64, 64, {128, 0, 0, 128}));
  r.drawQuad(picture, kNormal, rectQuad(0, 0, 32, 32, {128, 128, 128, 255}));
  r.drawQuad(0, kNormal, rectQuad(40, 40, 8, 8, {0, 0, 255, 255}));
  r.endFrame();
}

TEST_F(GlRendererTest, OpaqueAndSolidQuadsGiveThePixelsOfBlendedTexturedOnes) {
  TextureId picture = renderer->createTexture(quadrantImage(), {});
  drawMixedFrame(*renderer, picture);
  // The blended red is drawn in the two bands the picture leaves.
  EXPECT_EQ(renderer->stats().drawCalls, 4u);
  EXPECT_EQ(renderer->stats().blendedDrawCalls, 2u);
  auto frame = renderer->readFrame();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(near(pixelAt(*frame, 2, 34), {128, 128, 128, 255}, 0));  // white texel, tinted
  EXPECT_TRUE(near(pixelAt(*frame, 29, 61), {0, 128, 0, 255}, 0));     // green texel
  EXPECT_TRUE(near(pixelAt(*frame, 50, 50), {128, 0, 0, 255}, 0));     // the blended red
  EXPECT_TRUE(near(pixelAt(*frame, 44, 20), {0, 0, 255, 255}, 0));     // the solid blue
}

// Small pictures side by side and overlapping, drawn once sharing draw calls and once one
// draw call each (as large quads would be): the same pixels, to the byte.
TEST_F(GlRendererTest, PicturesSharingADrawCallGiveThePixelsOfOneCallEach) {
  std::vector<TextureId> pictures;
  for (int i = 0; i < 6; ++i) {
    Image image = quadrantImage();
    for (size_t p = 0; p < image.pixels.size(); p += 4) image.pixels[p + 3] = uint8_t(255 - 30 * i);
    for (size_t p = 0; p < image.pixels.size(); ++p)
      if (p % 4 != 3) image.pixels[p] = uint8_t(image.pixels[p] * image.pixels[p - p % 4 + 3] / 255);
    pictures.push_back(renderer->createTexture(image, {}));
  }
  auto draw = [&](bool apart) {
    renderer->beginFrame(256, 256, {256, 256});
    // A solid quad away from the pictures ends a batch.
    const Quad apartMark = rectQuad(250, 250, 1, 1, {10, 10, 10, 255});
    for (int i = 0; i < 6; ++i) {
      if (apart) renderer->drawQuad(0, kNormal, apartMark);
      renderer->drawQuad(pictures[i], kNormal,
                         rectQuad(3.3f + 11.7f * i, 5.1f + 4.f * i, 23.4f, 17.9f, {230, 200, 180, 230}));
    }
    if (!apart) renderer->drawQuad(0, kNormal, apartMark);
    renderer->endFrame();
    return renderer->readFrame();
  };
  renderer->resetStats();
  auto shared = draw(false);
  EXPECT_EQ(renderer->stats().drawCalls, 3u);  // four pictures, two, the mark
  auto apart = draw(true);
  ASSERT_TRUE(shared && apart);
  EXPECT_EQ(shared->pixels, apart->pixels);
}

// A background partly under a picture with an opaque inside is drawn in the bands around it;
// drawn in tiles, none hidden enough to be split, it gives the same pixels to the byte.
TEST_F(GlRendererTest, AQuadDrawnAroundWhatIsHiddenGivesTheSamePixels) {
  const TextureId background = renderer->createTexture(quadrantImage(), {});
  // 128 x 128: four colours inside a transparent border of 6 texels, a half-transparent ring in it.
  Image big;
  big.width = big.height = 128;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const int edge = std::min(std::min(x, y), std::min(127 - x, 127 - y));
      const uint8_t a = edge < 6 ? 0 : edge < 8 ? 128 : 255;
      const uint8_t c = uint8_t(((x < 64) ? 200 : 60) * a / 255), d = uint8_t(((y < 64) ? 30 : 170) * a / 255);
      big.pixels.insert(big.pixels.end(), {c, d, uint8_t(90 * a / 255), a});
    }
  const TextureId picture = renderer->createTexture(big, {});
  auto draw = [&](int tiles) {
    renderer->resetStats();
    renderer->beginFrame(200, 150, {200, 150});
    const float w = 200.f / float(tiles), h = 150.f / float(tiles);
    for (int ty = 0; ty < tiles; ++ty)
      for (int tx = 0; tx < tiles; ++tx) {
        Quad q = rectQuad(w * float(tx), h * float(ty), w, h);
        for (Vertex& v : q.v) {
          v.u = v.x / 200.f;
          v.v = 1 - v.y / 150.f;
        }
        renderer->drawQuad(background, kNormal, q);
      }
    renderer->drawQuad(picture, kNormal, rectQuad(23.37f, 17.81f, 131.3f, 109.7f));
    renderer->endFrame();
    return renderer->readFrame();
  };
  auto tiled = draw(8);
  EXPECT_EQ(renderer->stats().drawCalls, 2u);
  auto split = draw(1);
  EXPECT_EQ(renderer->stats().drawCalls, 5u);
  ASSERT_TRUE(tiled && split);
  EXPECT_EQ(tiled->pixels, split->pixels);
}

TEST_F(GlRendererTest, ASkippedFrameLeavesTheLastOneOnScreen) {
  renderer->setSkipUnchangedFrames(true);
  TextureId picture = renderer->createTexture(quadrantImage(), {});
  drawMixedFrame(*renderer, picture);
  ASSERT_TRUE(renderer->lastFrameDrawn());
  auto drawn = renderer->readFrame();
  drawMixedFrame(*renderer, picture);
  EXPECT_FALSE(renderer->lastFrameDrawn());
  auto kept = renderer->readFrame();
  ASSERT_TRUE(drawn && kept);
  EXPECT_EQ(drawn->pixels, kept->pixels);
  EXPECT_EQ(renderer->stats().drawCalls, 4u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A picture drawn only where it is not all zero gives every pixel it gave drawn whole.
TEST_F(GlRendererTest, APictureTrimmedToItsNonZeroPartDrawsTheSamePixels) {
  auto dotted = [](bool corners) {
    Image image = solidImage(10, 10, {0, 0, 0, 0});
    for (int y = 3; y < 6; ++y)
      for (int x = 4; x < 7; ++x) {
        uint8_t* p = &image.pixels[size_t(y * 10 + x) * 4];
        p[0] = uint8_t(40 * x);
        p[1] = uint8_t(30 * y);
        p[2] = 90;
        p[3] = 255;
      }
    if (corners) {  // all of the picture is then drawn; these add almost nothing far from them
      image.pixels[3] = 1;
      image.pixels[size_t(99) * 4 + 3] = 1;
    }
    return image;
  };
  auto draw = [&](const Image& image) {
    TextureId tex = renderer->createTexture(image, {});
    renderer->beginFrame(64, 64, {50, 50});  // points to pixels by 1.28
    renderer->drawQuad(tex, kNormal, rectQuad(1.3f, 2.1f, 37, 37, {200, 200, 200, 200}));
    renderer->endFrame();
    auto frame = renderer->readFrame();
    renderer->destroyTexture(tex);
    return frame;
  };
  const auto trimmed = draw(dotted(false));
  const auto whole = draw(dotted(true));
  ASSERT_TRUE(trimmed && whole);
  int compared = 0;
  for (int y = 12; y < 52; ++y)
    for (int x = 12; x < 52; ++x, ++compared)
      ASSERT_EQ(pixelAt(*trimmed, x, y), pixelAt(*whole, x, y)) << x << "," << y;
  EXPECT_GT(compared, 0);
  EXPECT_NE(pixelAt(*trimmed, 30, 34), kBlack);  // the dot is there
}

}  // namespace
}  // namespace engine
