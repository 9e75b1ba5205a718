// A context lost with no warning (nothing saved): render targets are repainted from the
// quads they were drawn with.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "log_capture.h"
#include "platform/render/replaying_renderer.h"
#include "quad_helpers.h"

namespace engine {
namespace {

using testing::near;
using testing::pixelAt;
using testing::rectQuad;
using testing::solidImage;

using testing::kNormal;
constexpr BlendFunc kReplace{gl::ONE, gl::ZERO};

class ReplayingRendererTest : public testing::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    renderer = makeReplayingRenderer(std::move(renderer));
  }
  // As a browser does it: the context is simply gone, nothing could be read back.
  void loseWithoutWarning() {
    ASSERT_TRUE(context->recreate());
    renderer->contextLost();
    renderer->contextRestored();
  }
  void paint(RenderTargetId target, TextureId texture, BlendFunc blend, const Quad& quad) {
    renderer->beginTarget(target);
    renderer->drawQuad(texture, blend, quad);
    renderer->endTarget();
  }
};

TEST_F(ReplayingRendererTest, PaintComesBackExactlyAfterAnUnannouncedLoss) {
  const Image brushPicture = solidImage(2, 2, {0, 0, 200, 200});  // premultiplied, see-through
  const TextureId brush = renderer->createTexture(brushPicture, [&] { return std::optional<Image>(brushPicture); });
  const RenderTargetId canvas = renderer->createRenderTarget(16, 16);
  const RenderTargetId mask = renderer->createRenderTarget(16, 16);
  paint(mask, 0, kNormal, rectQuad(0, 0, 16, 8, {255, 255, 255, 255}));
  // Overlapping see-through stamps: drawing any of them twice would darken the overlap.
  paint(canvas, brush, kNormal, rectQuad(0, 0, 10, 10));
  paint(canvas, brush, kNormal, rectQuad(6, 6, 10, 10));
  // The canvas then drawn from the mask (one target into another).
  paint(canvas, renderer->renderTargetTexture(mask), kNormal, rectQuad(0, 0, 4, 4));
  const auto before = renderer->readRenderTarget(canvas);
  ASSERT_TRUE(before);

  testing::LogCapture logs;
  loseWithoutWarning();
  const auto after = renderer->readRenderTarget(canvas);
  ASSERT_TRUE(after);
  for (auto [x, y] : {std::pair{1, 14}, {8, 8}, {14, 1}, {2, 2}, {12, 12}})
    EXPECT_TRUE(near(pixelAt(*after, x, y), pixelAt(*before, x, y))) << x << "," << y;
  EXPECT_TRUE(logs.contains("repainted 2 render target(s) from 4 kept quads"));

  // And again after a second loss, with paint added in between.
  paint(canvas, 0, kNormal, rectQuad(0, 12, 4, 4, {0, 255, 0, 255}));
  loseWithoutWarning();
  const auto again = renderer->readRenderTarget(canvas);
  ASSERT_TRUE(again);
  EXPECT_TRUE(near(pixelAt(*again, 1, 1), {0, 255, 0, 255}));
  EXPECT_TRUE(near(pixelAt(*again, 8, 8), pixelAt(*before, 8, 8)));
}

TEST_F(ReplayingRendererTest, APictureReleasedAfterDrawingIntoATargetStillRepaintsIt) {
  const Image picture = solidImage(2, 2, {255, 0, 0, 255});
  int sourceCalls = 0;
  const TextureId cut = renderer->createTexture(picture, [&] {
    ++sourceCalls;
    return std::optional<Image>(picture);
  });
  const RenderTargetId mask = renderer->createRenderTarget(8, 8);
  paint(mask, cut, kNormal, rectQuad(0, 0, 8, 4));
  const uint64_t held = renderer->textureBytes();
  renderer->destroyTexture(cut);  // the cache let go of it: no sprite shows it
  EXPECT_EQ(renderer->textureBytes(), held);

  loseWithoutWarning();
  EXPECT_EQ(sourceCalls, 1);
  const auto after = renderer->readRenderTarget(mask);
  ASSERT_TRUE(after);
  EXPECT_TRUE(near(pixelAt(*after, 4, 6), {255, 0, 0, 255}));

  // Once the target is gone, so is the picture.
  renderer->destroyRenderTarget(mask);
  EXPECT_EQ(renderer->textureBytes(), 0u);
}

TEST_F(ReplayingRendererTest, AClearForgetsEarlierPaintAndADestroyedTargetForgetsAll) {
  const RenderTargetId canvas = renderer->createRenderTarget(8, 8);
  const RenderTargetId gone = renderer->createRenderTarget(8, 8);
  paint(canvas, 0, kNormal, rectQuad(0, 0, 8, 8, {255, 0, 0, 255}));
  paint(canvas, 0, kReplace, rectQuad(0, 0, 8, 8, {0, 0, 0, 0}));  // RenderTexture::clear
  paint(canvas, 0, kNormal, rectQuad(0, 0, 2, 2, {0, 0, 255, 255}));
  paint(gone, 0, kNormal, rectQuad(0, 0, 8, 8, {255, 0, 0, 255}));
  renderer->destroyRenderTarget(gone);

  testing::LogCapture logs;
  loseWithoutWarning();
  EXPECT_TRUE(logs.contains("repainted 1 render target(s) from 2 kept quads"));
  const auto after = renderer->readRenderTarget(canvas);
  ASSERT_TRUE(after);
  EXPECT_TRUE(near(pixelAt(*after, 1, 7), {0, 0, 255, 255}));
  EXPECT_TRUE(near(pixelAt(*after, 5, 2), {0, 0, 0, 0}));
}

}  // namespace
}  // namespace engine
