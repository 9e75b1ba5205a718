// Batching and bookkeeping that every renderer shares, shown on the null renderer.
#include <gtest/gtest.h>

#include "log_capture.h"
#include "quad_helpers.h"
#include "platform/render/renderer.h"

namespace engine {
namespace {

using testing::rectQuad;
using testing::solidImage;

using testing::kNormal;
using testing::kCut;

struct Draw {
  int texture;  // index into the fixture's textures; -1 = white texel
  BlendFunc blend;
  float side = 10;  // on a 1024 x 768 frame, a quad of more than 110 is not small
};

struct BatchCase {
  const char* name;
  std::vector<Draw> draws;
  uint64_t drawCalls;
};

class NullBatching : public ::testing::TestWithParam<BatchCase> {};

TEST_P(NullBatching, CountsDrawCalls) {
  auto r = makeNullRenderer();
  // Five opaque pictures, then a translucent one.
  TextureId tex[6] = {r->createTexture(solidImage(4, 4, {255, 0, 0, 255}), {}),
                      r->createTexture(solidImage(8, 2, {0, 255, 0, 255}), {}),
                      r->createTexture(solidImage(2, 2, {0, 0, 255, 255}), {}),
                      r->createTexture(solidImage(2, 2, {9, 9, 9, 255}), {}),
                      r->createTexture(solidImage(2, 2, {7, 7, 7, 255}), {}),
                      r->createTexture(solidImage(2, 2, {0, 0, 64, 64}), {})};
  r->beginFrame(1024, 768, {1024, 768});
  // Side by side: an opaque quad drawn over another would hide it.
  float x = 0;
  for (const Draw& d : GetParam().draws) {
    r->drawQuad(d.texture < 0 ? 0 : tex[d.texture], d.blend, rectQuad(x, 0, d.side, d.side));
    x += d.side + 10;
  }
  r->endFrame();
  EXPECT_EQ(r->stats().drawCalls, GetParam().drawCalls);
  EXPECT_EQ(r->stats().quads, GetParam().draws.size());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, NullBatching,
    ::testing::Values(
        BatchCase{"OneRun", {{0, kNormal}, {0, kNormal}, {0, kNormal}}, 1},
        BatchCase{"SmallPicturesShareOne", {{0, kNormal}, {1, kNormal}, {0, kNormal}}, 1},
        BatchCase{"AFifthPictureStartsAnother", {{0, kNormal}, {1, kNormal}, {2, kNormal}, {3, kNormal}, {4, kNormal}}, 2},
        BatchCase{"LargePicturesKeepTheirOwn", {{0, kNormal, 200}, {1, kNormal, 200}, {0, kNormal, 200}}, 3},
        BatchCase{"ALargeQuadEndsTheSharing", {{0, kNormal}, {0, kNormal, 200}, {1, kNormal}}, 2},
        BatchCase{"OpaqueAndBlendedPicturesApart", {{0, kNormal}, {5, kNormal}, {1, kNormal}}, 3},
        BatchCase{"BlendChangeSplits", {{0, kNormal}, {0, kCut}, {0, kCut}}, 2},
        BatchCase{"WhiteTexelIsATexture", {{-1, kNormal}, {-1, kNormal}, {0, kNormal}}, 2},
        BatchCase{"Nothing", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NullRenderer, TargetsSplitBatchesAndNest) {
  auto r = makeNullRenderer();
  TextureId tex = r->createTexture(solidImage(2, 2, {255, 255, 255, 255}), {});
  RenderTargetId outer = r->createRenderTarget(64, 32);
  RenderTargetId inner = r->createRenderTarget(16, 16);
  ASSERT_NE(outer, 0u);
  ASSERT_NE(inner, 0u);
  r->beginFrame(100, 100, {100, 100});
  r->drawQuad(tex, kNormal, rectQuad(0, 0, 1, 1));
  r->beginTarget(outer);  // flushes the screen's quad
  r->drawQuad(tex, kNormal, rectQuad(0, 0, 1, 1));
  r->beginTarget(inner);
  r->drawQuad(tex, kNormal, rectQuad(0, 0, 1, 1));
  r->endTarget();
  r->drawQuad(tex, kNormal, rectQuad(0, 0, 1, 1));
  r->endTarget();
  r->drawQuad(tex, kNormal, rectQuad(0, 0, 1, 1));
  r->endFrame();
  EXPECT_EQ(r->stats().drawCalls, 5u);
  EXPECT_EQ(r->stats().targetSwitches, 4u);
}

TEST(NullRenderer, DrawsIntoATargetBetweenFramesAndDropsQuadsWithNowhereToGo) {
  auto r = makeNullRenderer();
  RenderTargetId target = r->createRenderTarget(8, 8);
  r->drawQuad(0, kNormal, rectQuad(0, 0, 1, 1));  // no frame, no target: dropped
  r->beginTarget(target);
  r->drawQuad(0, kNormal, rectQuad(0, 0, 1, 1));
  r->drawQuad(0, kNormal, rectQuad(1, 1, 1, 1));
  r->endTarget();
  EXPECT_EQ(r->stats().drawCalls, 1u);
  EXPECT_EQ(r->stats().quads, 2u);
}

TEST(NullRenderer, KeepsSizesAndReadsBackTransparentImages) {
  auto r = makeNullRenderer();
  TextureId tex = r->createTexture(solidImage(5, 3, {1, 2, 3, 255}), {});
  EXPECT_EQ(r->textureSize(tex), Size(5, 3));
  RenderTargetId target = r->createRenderTarget(40, 30);
  EXPECT_EQ(r->textureSize(r->renderTargetTexture(target)), Size(40, 30));

  auto canvas = r->readRenderTarget(target);
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->width, 40);
  EXPECT_EQ(canvas->height, 30);
  EXPECT_EQ(canvas->pixels, std::vector<uint8_t>(40 * 30 * 4, 0));

  EXPECT_FALSE(r->readFrame());  // no frame yet
  r->beginFrame(320, 240, {1024, 768});
  r->endFrame();
  auto frame = r->readFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, 320);
  EXPECT_EQ(frame->height, 240);

  r->destroyRenderTarget(target);
  EXPECT_FALSE(r->readRenderTarget(target));
  EXPECT_EQ(r->renderTargetTexture(target), 0u);
}

TEST(NullRenderer, RefusesBadSizesWithALogLine) {
  testing::LogCapture logs;
  auto r = makeNullRenderer();
  EXPECT_EQ(r->createRenderTarget(0, 0), 0u);
  EXPECT_EQ(r->createRenderTarget(-5, 10), 0u);
  EXPECT_EQ(r->createRenderTarget(1 << 20, 1 << 20), 0u);
  Image malformed = solidImage(4, 4, {0, 0, 0, 255});
  malformed.pixels.resize(10);
  EXPECT_EQ(r->createTexture(malformed, {}), 0u);
  EXPECT_EQ(r->createTexture(Image{}, {}), 0u);
  EXPECT_EQ(logs.lines.size(), 5u);
  EXPECT_TRUE(logs.contains("render target"));
}

TEST(NullRenderer, UnbalancedCallsAreLoggedNotFatal) {
  testing::LogCapture logs;
  auto r = makeNullRenderer();
  r->endTarget();
  r->endFrame();
  r->beginTarget(999);  // unknown: its drawing is dropped, but nesting stays balanced
  r->drawQuad(0, kNormal, rectQuad(0, 0, 1, 1));
  r->endTarget();
  EXPECT_EQ(r->stats().drawCalls, 0u);
  EXPECT_GE(logs.lines.size(), 3u);
}

TEST(NullRenderer, DestroyingTheQueuedTextureFlushesFirst) {
  auto r = makeNullRenderer();
  TextureId tex = r->createTexture(solidImage(2, 2, {0, 0, 0, 255}), {});
  r->beginFrame(10, 10, {10, 10});
  r->drawQuad(tex, kNormal, rectQuad(0, 0, 1, 1));
  r->destroyTexture(tex);
  EXPECT_EQ(r->stats().drawCalls, 1u);
  r->drawQuad(tex, kNormal, rectQuad(0, 0, 1, 1));  // gone: dropped
  r->endFrame();
  EXPECT_EQ(r->stats().drawCalls, 1u);
  EXPECT_EQ(r->textureSize(tex), Size());
}

}  // namespace
}  // namespace engine
