// What the renderer leaves out: quads that cannot change a pixel, and screen frames that show
// what the last drawn one showed. On the null renderer, which counts as the GL one draws.
#include <gtest/gtest.h>

#include <functional>

#include "quad_helpers.h"
#include "platform/render/renderer.h"

namespace engine {
namespace {

using testing::rectQuad;
using testing::solidImage;

using testing::kNormal;
using testing::kCopy;
using testing::kCut;
constexpr Color4B kClear{0, 0, 0, 0};

Quad rotated(float cx, float cy, float half) {
  Quad q = rectQuad(0, 0, 0, 0);
  const float c[4][2] = {{0, -half}, {half, 0}, {-half, 0}, {0, half}};
  for (int k = 0; k < 4; ++k) {
    q.v[k].x = cx + c[k][0];
    q.v[k].y = cy + c[k][1];
  }
  return q;
}

struct Fixture {
  std::unique_ptr<Renderer> r = makeNullRenderer();
  TextureId opaque = r->createTexture(solidImage(4, 4, {200, 10, 10, 255}), {});
  TextureId translucent = r->createTexture(solidImage(4, 4, {100, 100, 100, 128}), {});
};

struct CullCase {
  const char* name;
  // Draws into a 100 x 100 screen; the last quad drawn is the one looked at.
  std::function<void(Fixture&)> draw;
  uint64_t drawn;
};

class Culling : public ::testing::TestWithParam<CullCase> {};

TEST_P(Culling, LeavesOutOnlyWhatChangesNoPixel) {
  Fixture f;
  f.r->beginFrame(100, 100, {100, 100});
  GetParam().draw(f);
  f.r->endFrame();
  EXPECT_EQ(f.r->stats().quads, GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Quads, Culling,
    ::testing::Values(
        CullCase{"ScaledToNothing", [](Fixture& f) { f.r->drawQuad(f.opaque, kNormal, rectQuad(50, 50, 0, 0)); }, 0},
        CullCase{"ZeroWidth", [](Fixture& f) { f.r->drawQuad(f.opaque, kNormal, rectQuad(50, 50, 0, 20)); }, 0},
        CullCase{"TinyButThere", [](Fixture& f) { f.r->drawQuad(f.opaque, kNormal, rectQuad(50, 50, 0.01f, 0.01f)); }, 1},
        CullCase{"FullyTransparent",
                 [](Fixture& f) { f.r->drawQuad(f.opaque, kNormal, rectQuad(10, 10, 20, 20, kClear)); }, 0},
        CullCase{"TransparentCutKeepsWhatIsUnder",
                 [](Fixture& f) { f.r->drawQuad(f.opaque, kCut, rectQuad(10, 10, 20, 20, kClear)); }, 0},
        // Copying a transparent source clears what is under it: it must be drawn.
        CullCase{"TransparentCopyClears",
                 [](Fixture& f) { f.r->drawQuad(0, kCopy, rectQuad(10, 10, 20, 20, kClear)); }, 1},
        // Zero alpha with colour still adds light under (one, one minus source alpha).
        CullCase{"ZeroAlphaWithColourAdds",
                 [](Fixture& f) { f.r->drawQuad(0, kNormal, rectQuad(10, 10, 20, 20, {50, 0, 0, 0})); }, 1},
        CullCase{"LeftOfTheScreen", [](Fixture& f) { f.r->drawQuad(f.opaque, kNormal, rectQuad(-30, 10, 30, 20)); }, 0},
        CullCase{"RightOfTheScreen", [](Fixture& f) { f.r->drawQuad(f.opaque, kNormal, rectQuad(100, 10, 30, 20)); }, 0},
        CullCase{"BelowTheScreen", [](Fixture& f) { f.r->drawQuad(f.opaque, kNormal, rectQuad(10, -20, 30, 20)); }, 0},
        CullCase{"FarAboveTheScreen", [](Fixture& f) { f.r->drawQuad(f.opaque, kNormal, rectQuad(10, 5000, 30, 20)); }, 0},
        CullCase{"OverlapsTheEdge", [](Fixture& f) { f.r->drawQuad(f.opaque, kNormal, rectQuad(-29, 10, 30, 20)); }, 1},
        CullCase{"RotatedCornerInside", [](Fixture& f) { f.r->drawQuad(f.opaque, kNormal, rotated(-9, 50, 10)); }, 1},
        CullCase{"UnderALaterOpaqueQuad",
                 [](Fixture& f) {
                   f.r->drawQuad(f.translucent, kNormal, rectQuad(20, 20, 10, 10));
                   f.r->drawQuad(f.opaque, kNormal, rectQuad(0, 0, 50, 50));
                 },
                 1},
        CullCase{"UnderAnOpaqueSolidQuad",
                 [](Fixture& f) {
                   f.r->drawQuad(f.translucent, kNormal, rectQuad(20, 20, 10, 10));
                   f.r->drawQuad(0, kNormal, rectQuad(20, 20, 10, 10));
                 },
                 1},
        CullCase{"StickingOutFromUnder",
                 [](Fixture& f) {
                   f.r->drawQuad(f.translucent, kNormal, rectQuad(45, 20, 10, 10));
                   f.r->drawQuad(f.opaque, kNormal, rectQuad(0, 0, 50, 50));
                 },
                 2},
        CullCase{"UnderATranslucentPicture",
                 [](Fixture& f) {
                   f.r->drawQuad(f.opaque, kNormal, rectQuad(20, 20, 10, 10));
                   f.r->drawQuad(f.translucent, kNormal, rectQuad(0, 0, 50, 50));
                 },
                 2},
        CullCase{"UnderADimmedOpaquePicture",
                 [](Fixture& f) {
                   f.r->drawQuad(f.opaque, kNormal, rectQuad(20, 20, 10, 10));
                   f.r->drawQuad(f.opaque, kNormal, rectQuad(0, 0, 50, 50, {150, 150, 150, 150}));
                 },
                 2},
        // A cut takes away what is under it: nothing under it may go.
        CullCase{"UnderAnOpaqueCut",
                 [](Fixture& f) {
                   f.r->drawQuad(f.opaque, kNormal, rectQuad(20, 20, 10, 10));
                   f.r->drawQuad(f.opaque, kCut, rectQuad(0, 0, 50, 50));
                 },
                 2},
        CullCase{"UnderARotatedOpaqueQuad",
                 [](Fixture& f) {
                   f.r->drawQuad(f.translucent, kNormal, rectQuad(48, 48, 4, 4));
                   f.r->drawQuad(f.opaque, kNormal, rotated(50, 50, 30));
                 },
                 2},
        CullCase{"OpaqueQuadDrawnBefore",
                 [](Fixture& f) {
                   f.r->drawQuad(f.opaque, kNormal, rectQuad(0, 0, 50, 50));
                   f.r->drawQuad(f.translucent, kNormal, rectQuad(20, 20, 10, 10));
                 },
                 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Culling, OpaqueBatchesAreDrawnWithoutBlending) {
  Fixture f;
  f.r->beginFrame(100, 100, {100, 100});
  f.r->drawQuad(f.opaque, kNormal, rectQuad(0, 0, 50, 50));
  f.r->drawQuad(f.translucent, kNormal, rectQuad(60, 0, 10, 10));
  f.r->drawQuad(0, kNormal, rectQuad(0, 60, 10, 10, {10, 10, 10, 255}));
  f.r->drawQuad(0, kNormal, rectQuad(20, 60, 10, 10, {10, 10, 10, 200}));
  f.r->endFrame();
  EXPECT_EQ(f.r->stats().drawCalls, 3u);  // the two solid quads are one batch, blended
  EXPECT_EQ(f.r->stats().blendedDrawCalls, 2u);
  EXPECT_EQ(f.r->stats().pixelsFilled, 2500u + 100u + 200u);
}

TEST(Culling, RenderTargetsCullWhatFallsOutsideThem) {
  Fixture f;
  const RenderTargetId canvas = f.r->createRenderTarget(40, 30);
  f.r->beginTarget(canvas);
  f.r->drawQuad(f.opaque, kNormal, rectQuad(50, 10, 10, 10));  // past its right edge
  f.r->drawQuad(f.opaque, kNormal, rectQuad(35, 10, 10, 10));
  f.r->drawQuad(f.translucent, kNormal, rectQuad(36, 11, 2, 2));  // not hidden: targets keep order
  f.r->endTarget();
  f.r->flush();
  EXPECT_EQ(f.r->stats().quads, 2u);
  EXPECT_EQ(f.r->stats().quadsCulled, 1u);
}

TEST(Culling, OnlyTheNonZeroPartOfAPictureOrACanvasIsFilled) {
  Fixture f;
  // 10 x 10 with a 2 x 2 dot at columns 6..7, rows 2..3: a texel around it is kept.
  Image dot = solidImage(10, 10, {0, 0, 0, 0});
  for (int y : {2, 3})
    for (int x : {6, 7}) dot.pixels[size_t(y * 10 + x) * 4 + 3] = 255;
  const TextureId picture = f.r->createTexture(dot, {});
  const TextureId empty = f.r->createTexture(solidImage(4, 4, {0, 0, 0, 0}), {});
  const RenderTargetId canvas = f.r->createRenderTarget(50, 50);
  auto frame = [&] {
    f.r->resetStats();
    f.r->beginFrame(100, 100, {100, 100});
    f.r->drawQuad(picture, kNormal, rectQuad(0, 0, 100, 100));  // 10 points a texel
    f.r->drawQuad(empty, kNormal, rectQuad(0, 0, 100, 100));
    f.r->drawQuad(f.r->renderTargetTexture(canvas), kNormal, rectQuad(0, 0, 50, 50));
    f.r->endFrame();
  };
  frame();
  EXPECT_EQ(f.r->stats().quads, 1u);
  EXPECT_EQ(f.r->stats().pixelsFilled, 40u * 40u);  // columns 5..8, rows 1..4 of the picture
  f.r->beginTarget(canvas);
  f.r->drawQuad(f.opaque, kNormal, rectQuad(10, 20, 5, 5));
  f.r->endTarget();
  frame();
  EXPECT_EQ(f.r->stats().quads, 2u);
  EXPECT_EQ(f.r->stats().pixelsFilled, 1600u + 7u * 7u);  // the canvas's painted box, a texel around
  // A clear to nothing leaves nothing to draw.
  f.r->beginTarget(canvas);
  f.r->drawQuad(0, kCopy, rectQuad(0, 0, 50, 50, kClear));
  f.r->endTarget();
  frame();
  EXPECT_EQ(f.r->stats().quads, 1u);
}

// Frames on a renderer that skips unchanged ones.
struct Frames {
  Fixture f;
  RenderTargetId canvas = f.r->createRenderTarget(16, 16);
  Frames() { f.r->setSkipUnchangedFrames(true); }
  bool frame(std::function<void(Renderer&)> extra = {}, int width = 100) {
    f.r->beginFrame(width, 100, {100, 100});
    f.r->drawQuad(f.opaque, kNormal, rectQuad(0, 0, 100, 100));
    f.r->drawQuad(f.r->renderTargetTexture(canvas), kNormal, rectQuad(10, 10, 16, 16));
    if (extra) extra(*f.r);
    f.r->endFrame();
    return f.r->lastFrameDrawn();
  }
  void paint(RenderTargetId target) {
    f.r->beginTarget(target);
    f.r->drawQuad(f.opaque, kNormal, rectQuad(0, 0, 4, 4));
    f.r->endTarget();
  }
};

TEST(FrameSkipping, AFrameLikeTheLastDrawsNothing) {
  Frames s;
  EXPECT_TRUE(s.frame());
  EXPECT_FALSE(s.frame());
  EXPECT_FALSE(s.frame());
  EXPECT_EQ(s.f.r->stats().framesDrawn, 1u);
  EXPECT_EQ(s.f.r->stats().framesSkipped, 2u);
  EXPECT_EQ(s.f.r->stats().drawCalls, 1u);  // the canvas has no paint yet: nothing of it drawn
}

TEST(FrameSkipping, WhatChangesAFrame) {
  struct Change {
    const char* name;
    std::function<bool(Frames&)> frameAfter;
    bool drawn;
  };
  const Change changes[] = {
      {"a quad moved", [](Frames& s) { return s.frame([&](Renderer& r) { r.drawQuad(s.f.opaque, kNormal, rectQuad(1, 1, 5, 5)); }); }, true},
      {"a hidden quad added", [](Frames& s) {
         return s.frame([&](Renderer& r) {
           r.drawQuad(s.f.translucent, kNormal, rectQuad(50, 50, 5, 5));
           r.drawQuad(s.f.opaque, kNormal, rectQuad(0, 0, 100, 100));
         });
       }, true},
      {"an off-screen quad added", [](Frames& s) { return s.frame([&](Renderer& r) { r.drawQuad(s.f.opaque, kNormal, rectQuad(500, 0, 5, 5)); }); }, false},
      {"the shown canvas painted", [](Frames& s) { s.paint(s.canvas); return s.frame(); }, true},
      {"another canvas painted", [](Frames& s) { s.paint(s.f.r->createRenderTarget(8, 8)); return s.frame(); }, false},
      {"the canvas painted inside the frame", [](Frames& s) { return s.frame([&](Renderer&) { s.paint(s.canvas); }); }, true},
      {"the viewport resized", [](Frames& s) { return s.frame({}, 200); }, true},
      {"the host invalidated it", [](Frames& s) { s.f.r->invalidateFrame(); return s.frame(); }, true},
      {"the context lost", [](Frames& s) { s.f.r->contextLost(); s.f.r->contextRestored(); return s.frame(); }, true},
      {"nothing", [](Frames& s) { return s.frame(); }, false},
  };
  for (const Change& c : changes) {
    Frames s;
    ASSERT_TRUE(s.frame());
    ASSERT_FALSE(s.frame());
    EXPECT_EQ(c.frameAfter(s), c.drawn) << c.name;
  }
}

TEST(FrameSkipping, AfterAHiddenQuadWentTheFrameIsDrawnAgain) {
  // The frame drawn with the extra quad differs from the one without it, both ways.
  Frames s;
  ASSERT_TRUE(s.frame());
  EXPECT_TRUE(s.frame([&](Renderer& r) { r.drawQuad(s.f.translucent, kNormal, rectQuad(50, 50, 5, 5)); }));
  EXPECT_TRUE(s.frame());
  EXPECT_FALSE(s.frame());
}

TEST(FrameSkipping, OffByDefault) {
  Fixture f;
  for (int i = 0; i < 3; ++i) {
    f.r->beginFrame(100, 100, {100, 100});
    f.r->drawQuad(f.opaque, kNormal, rectQuad(0, 0, 10, 10));
    f.r->endFrame();
    EXPECT_TRUE(f.r->lastFrameDrawn());
  }
  EXPECT_EQ(f.r->stats().framesSkipped, 0u);
}

// A picture 96 x 96 with a transparent border of 8 and an opaque inside.
Image framedPicture() {
  Image image = solidImage(96, 96, {0, 0, 0, 0});
  for (int y = 8; y < 88; ++y)
    for (int x = 8; x < 88; ++x) {
      uint8_t* p = &image.pixels[(size_t(y) * 96 + size_t(x)) * 4];
      p[0] = 40, p[1] = 90, p[2] = 30, p[3] = 255;
    }
  return image;
}

TEST(PartlyHidden, AQuadUnderAnOpaqueInsideIsDrawnAroundIt) {
  Fixture f;
  const TextureId framed = f.r->createTexture(framedPicture(), {});
  auto frame = [&](Color4B tint) {
    f.r->resetStats();
    f.r->beginFrame(100, 100, {100, 100});
    f.r->drawQuad(f.opaque, kNormal, rectQuad(0, 0, 100, 100));
    f.r->drawQuad(framed, kNormal, rectQuad(10, 10, 80, 80, tint));
    f.r->endFrame();
  };
  frame({200, 200, 200, 200});
  // A translucent picture hides nothing.
  EXPECT_EQ(f.r->stats().drawCalls, 2u);
  const uint64_t whole = f.r->stats().pixelsFilled;
  frame({255, 255, 255, 255});
  // Four bands of the background, then the picture: its inside (66 of 100, less a pixel round
  // it) is not filled twice.
  EXPECT_EQ(f.r->stats().drawCalls, 5u);
  EXPECT_LE(f.r->stats().pixelsFilled, whole - 64u * 64u);
  EXPECT_GE(f.r->stats().pixelsFilled, whole - 67u * 67u);
}

}  // namespace
}  // namespace engine
