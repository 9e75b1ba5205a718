// A frame drawn only where it differs from the last one, on a back buffer that kept that one:
// what it draws, when it must be drawn whole, and that its pixels are those of a whole frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "gl_fixture.h"
#include "quad_helpers.h"

namespace engine {
namespace {

using testing::rectQuad;
using testing::solidImage;

using testing::kNormal;

// A background, a quad that moves with `x`, and a quad far from it in another picture.
struct Screen {
  std::unique_ptr<Renderer> r = makeNullRenderer();
  TextureId back = r->createTexture(solidImage(4, 4, {20, 40, 60, 255}), {});
  TextureId moving = r->createTexture(solidImage(4, 4, {100, 100, 100, 128}), {});
  TextureId far = r->createTexture(solidImage(4, 4, {0, 0, 0, 128}), {});
  RenderStats frame(float x, int width = 100) {
    r->resetStats();
    r->beginFrame(width, 100, {100, 100});
    r->drawQuad(back, kNormal, rectQuad(0, 0, 100, 100));
    r->drawQuad(moving, kNormal, rectQuad(x, 10, 10, 10));
    r->drawQuad(far, kNormal, rectQuad(70, 70, 40, 40));
    r->endFrame();
    return r->stats();
  }
};

TEST(PartialFrames, OnlyWhatTouchesTheChangeIsDrawn) {
  Screen s;
  s.r->setBackBufferAge(1);
  EXPECT_EQ(s.frame(10).framesPartial, 0u);  // nothing drawn before
  const RenderStats moved = s.frame(14);
  EXPECT_EQ(moved.framesPartial, 1u);
  EXPECT_EQ(moved.drawCalls, 2u);  // the background and the moved quad; the far one is left
  EXPECT_EQ(moved.quadsCulled, 1u);
  EXPECT_LT(moved.pixelsFilled, 2u * 16 * 12);  // the old and new places, a pixel around
  const RenderStats same = s.frame(14);
  EXPECT_EQ(same.framesPartial, 1u);
  EXPECT_EQ(same.drawCalls, 0u);
}

TEST(PartialFrames, ACanvasIsRedrawnWhereItWasPainted) {
  auto r = makeNullRenderer();
  r->setBackBufferAge(1);
  const TextureId back = r->createTexture(solidImage(4, 4, {20, 40, 60, 255}), {});
  const RenderTargetId canvas = r->createRenderTarget(100, 100);
  auto paintAndShow = [&](float x, float y) {
    r->beginTarget(canvas);
    r->drawQuad(0, kNormal, rectQuad(x, y, 4, 4, {200, 0, 0, 255}));
    r->endTarget();
    r->resetStats();
    r->beginFrame(100, 100, {100, 100});
    r->drawQuad(back, kNormal, rectQuad(0, 0, 100, 100));
    r->drawQuad(r->renderTargetTexture(canvas), kNormal, rectQuad(0, 0, 100, 100));
    r->endFrame();
    return r->stats();
  };
  paintAndShow(10, 10);
  const RenderStats dot = paintAndShow(80, 80);
  EXPECT_EQ(dot.framesPartial, 1u);
  EXPECT_EQ(dot.drawCalls, 2u);
  // The background and the canvas over the dot and a few pixels around, not over the canvas.
  EXPECT_LT(dot.pixelsFilled, 2u * 12 * 12);
}

TEST(PartialFrames, WhatMakesAFrameWhole) {
  struct Case {
    const char* name;
    std::function<RenderStats(Screen&)> frameAfter;
  };
  const Case cases[] = {
      {"an unknown back buffer", [](Screen& s) { s.r->setBackBufferAge(0); return s.frame(14); }},
      {"a back buffer older than the frames kept", [](Screen& s) { s.r->setBackBufferAge(9); return s.frame(14); }},
      {"a back buffer older than the frames drawn", [](Screen& s) { s.r->setBackBufferAge(3); return s.frame(14); }},
      {"the host invalidated the frame", [](Screen& s) { s.r->invalidateFrame(); return s.frame(14); }},
      {"the viewport resized", [](Screen& s) { return s.frame(14, 120); }},
      {"the context lost", [](Screen& s) {
         s.r->contextLost();
         s.r->contextRestored();
         return s.frame(14);
       }},
      {"a change everywhere", [](Screen& s) {
         s.r->resetStats();
         s.r->beginFrame(100, 100, {100, 100});
         s.r->drawQuad(s.back, kNormal, rectQuad(0, 0, 100, 100, {200, 200, 200, 255}));
         s.r->endFrame();
         return s.r->stats();
       }},
  };
  for (const Case& c : cases) {
    Screen s;
    s.r->setBackBufferAge(1);
    s.frame(10);
    const RenderStats after = c.frameAfter(s);
    EXPECT_EQ(after.framesPartial, 0u) << c.name;
    EXPECT_EQ(after.quadsCulled, 0u) << c.name;
  }
}

// Frames on two GL renderers, one drawing only what changed on the screen it keeps, one drawing
// every frame whole: the same pixels, to the byte, frame after frame.
using PartialGlFrames = testing::GlTest;

TEST_F(PartialGlFrames, GiveThePixelsOfWholeFrames) {
  auto whole = makeGlRenderer(GlRendererOptions{.offscreenScreen = true});
  ASSERT_TRUE(whole);
  renderer->setBackBufferAge(1);
  renderer->setSkipUnchangedFrames(true);
  struct Pictures {
    TextureId back, glyph, small[3];
    RenderTargetId canvas;
  };
  auto load = [](Renderer& r) {
    Image back = solidImage(8, 8, {0, 0, 0, 255});
    for (size_t p = 0; p < back.pixels.size(); p += 4) {
      back.pixels[p] = uint8_t(p * 7);
      back.pixels[p + 1] = uint8_t(p * 3);
    }
    Image glyph = solidImage(128, 128, {0, 0, 0, 0});
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        // Opaque but for a soft border: the background under it is drawn in bands around it.
        const int edge = std::min(std::min(x, y), std::min(127 - x, 127 - y));
        const uint8_t a = uint8_t(edge < 6 ? 40 * edge : 255);
        uint8_t* p = &glyph.pixels[size_t(y * 128 + x) * 4];
        p[0] = uint8_t(a * x / 128);
        p[1] = uint8_t(a / 2);
        p[2] = uint8_t(a * y / 128);
        p[3] = a;
      }
    Pictures pictures{r.createTexture(back, {}), r.createTexture(glyph, {}), {}, r.createRenderTarget(40, 30)};
    for (int i = 0; i < 3; ++i) pictures.small[i] = r.createTexture(solidImage(2, 2, {uint8_t(60 * i), 90, 200, 200}), {});
    return pictures;
  };
  const Pictures a = load(*renderer), b = load(*whole);
  // Each frame changes one thing: the turning picture, the canvas or a small picture's tint.
  auto draw = [](Renderer& r, const Pictures& p, int k) {
    if (k % 3 == 1) {
      r.beginTarget(p.canvas);
      r.drawQuad(0, kNormal, rectQuad(float(3 * k % 30), 5, 6, 6, {200, 0, 0, 200}));
      r.endTarget();
    }
    const int turns = k / 3, tints = (k + 1) / 3;
    r.placeScreen({180, 140, 10, 12});
    r.beginFrame(160, 120, {200, 150});  // 0.8 pixels a point, a letterbox around
    r.drawQuad(p.back, kNormal, rectQuad(0, 0, 200, 150));
    r.drawQuad(p.glyph, kNormal, rectQuad(60, 30, 90, 90));
    // A pulsing, turning picture, as the home screen's buttons.
    const float s = 20 + 3.7f * float(turns % 4), turn = 0.1f * float(turns);
    Quad q = rectQuad(0, 0, 1, 1, {230, 230, 230, 230});
    const float corner[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int c = 0; c < 4; ++c) {
      q.v[c].x = 60 + s * (corner[c][0] * std::cos(turn) - corner[c][1] * std::sin(turn));
      q.v[c].y = 100 + s * (corner[c][0] * std::sin(turn) + corner[c][1] * std::cos(turn));
    }
    r.drawQuad(p.glyph, kNormal, q);
    for (int i = 0; i < 3; ++i)  // small pictures sharing a draw call
      r.drawQuad(p.small[i], kNormal,
                 rectQuad(150.3f + 12 * float(i), 10.6f, 9, 9, {uint8_t(i == 1 ? 40 * (tints % 5) : 255), 255, 255, 255}));
    r.drawQuad(r.renderTargetTexture(p.canvas), kNormal, rectQuad(5, 5, 40, 30));
    r.endFrame();
  };
  whole->resetStats();
  for (int k = 0; k < 12; ++k) {
    const int step = k == 7 ? 6 : k;  // a frame like the one before
    draw(*renderer, a, step);
    auto kept = renderer->readFrame();
    draw(*whole, b, step);
    auto fresh = whole->readFrame();
    ASSERT_TRUE(kept && fresh);
    ASSERT_EQ(kept->pixels, fresh->pixels) << "frame " << k;
  }
  EXPECT_GT(whole->stats().drawCalls, 12u * 6) << "the background is drawn in bands around the picture";
  EXPECT_GE(renderer->stats().framesPartial, 9u);
  EXPECT_LT(renderer->stats().pixelsFilled, whole->stats().pixelsFilled);
}

// A move paints several brush stamps into the canvas in one pass, far apart when the finger
// was fast: the frame after it must show every one of them, not only the last.
TEST_F(PartialGlFrames, ShowEveryStampOfOnePassIntoTheCanvas) {
  auto whole = makeGlRenderer(GlRendererOptions{.offscreenScreen = true});
  ASSERT_TRUE(whole);
  renderer->setBackBufferAge(1);
  struct Board {
    TextureId back;
    RenderTargetId canvas;
  };
  auto load = [](Renderer& r) {
    return Board{r.createTexture(solidImage(4, 4, {30, 60, 90, 255}), {}), r.createRenderTarget(100, 80)};
  };
  const Board a = load(*renderer), b = load(*whole);
  auto frame = [](Renderer& r, const Board& board, int move) {
    if (move > 0) {
      r.beginTarget(board.canvas);
      for (int stamp = 0; stamp < 4; ++stamp)
        r.drawQuad(0, kNormal, rectQuad(float(5 + 22 * stamp), float(8 + 15 * ((stamp + move) % 4)), 6, 6,
                                        {uint8_t(50 * move), 0, 160, 255}));
      r.endTarget();
    }
    r.beginFrame(100, 80, {100, 80});
    r.drawQuad(board.back, kNormal, rectQuad(0, 0, 100, 80));
    r.drawQuad(r.renderTargetTexture(board.canvas), kNormal, rectQuad(0, 0, 100, 80));
    r.endFrame();
  };
  for (int move = 0; move < 4; ++move) {
    frame(*renderer, a, move);
    frame(*whole, b, move);
    auto kept = renderer->readFrame();
    auto fresh = whole->readFrame();
    ASSERT_TRUE(kept && fresh);
    ASSERT_EQ(kept->pixels, fresh->pixels) << "move " << move;
  }
  EXPECT_GE(renderer->stats().framesPartial, 3u);
}

}  // namespace
}  // namespace engine
