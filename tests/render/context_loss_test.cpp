// A lost GL context: render targets keep their paint, textures come back from their sources.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "log_capture.h"
#include "quad_helpers.h"

namespace engine {
namespace {

using testing::near;
using testing::pixelAt;
using testing::rectQuad;
using testing::solidImage;

using testing::kNormal;

class ContextLoss : public testing::GlTest {
 protected:
  void loseAndRestore() {
    renderer->saveRenderTargets();
    ASSERT_TRUE(context->recreate());
    renderer->contextLost();
    renderer->contextRestored();
  }
  std::optional<Image> show(TextureId texture) {
    renderer->beginFrame(16, 16, {16, 16});
    renderer->drawQuad(texture, kNormal, rectQuad(0, 0, 16, 16));
    renderer->endFrame();
    return renderer->readFrame();
  }
};

TEST_F(ContextLoss, PaintAndFileTexturesSurviveARecreatedContext) {
  int sourceCalls = 0;
  const Image picture = solidImage(4, 4, {0, 0, 255, 255});
  TextureId file = renderer->createTexture(picture, [&] {
    ++sourceCalls;
    return std::optional<Image>(picture);
  });
  RenderTargetId canvas = renderer->createRenderTarget(16, 16);
  renderer->beginTarget(canvas);
  renderer->drawQuad(0, kNormal, rectQuad(0, 8, 16, 8, {255, 0, 0, 255}));  // top half
  renderer->endTarget();

  loseAndRestore();
  EXPECT_EQ(sourceCalls, 1);

  auto kept = renderer->readRenderTarget(canvas);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(near(pixelAt(*kept, 8, 3), {255, 0, 0, 255}));
  EXPECT_TRUE(near(pixelAt(*kept, 8, 12), {0, 0, 0, 0}));

  auto canvasOnScreen = show(renderer->renderTargetTexture(canvas));
  ASSERT_TRUE(canvasOnScreen);
  EXPECT_TRUE(near(pixelAt(*canvasOnScreen, 8, 3), {255, 0, 0, 255}));  // still upright
  EXPECT_TRUE(near(pixelAt(*canvasOnScreen, 8, 12), {0, 0, 0, 255}));

  auto fileOnScreen = show(file);
  ASSERT_TRUE(fileOnScreen);
  EXPECT_TRUE(near(pixelAt(*fileOnScreen, 8, 8), {0, 0, 255, 255}));

  // Painting goes on in the new context, and a second loss keeps that too.
  renderer->beginTarget(canvas);
  renderer->drawQuad(0, kNormal, rectQuad(0, 0, 8, 8, {0, 255, 0, 255}));
  renderer->endTarget();
  loseAndRestore();
  auto again = renderer->readRenderTarget(canvas);
  ASSERT_TRUE(again);
  EXPECT_TRUE(near(pixelAt(*again, 4, 12), {0, 255, 0, 255}));
  EXPECT_TRUE(near(pixelAt(*again, 8, 3), {255, 0, 0, 255}));
}

TEST_F(ContextLoss, ATextureWhoseSourceFailsBecomesTransparentWithALogLine) {
  TextureId gone = renderer->createTexture(solidImage(4, 4, {255, 255, 255, 255}),
                                           [] { return std::optional<Image>(); });
  testing::LogCapture logs;
  loseAndRestore();
  EXPECT_TRUE(logs.contains("cannot be rebuilt"));
  EXPECT_EQ(renderer->textureSize(gone), Size(1, 1));
  auto frame = show(gone);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(near(pixelAt(*frame, 8, 8), {0, 0, 0, 255}));
}

TEST_F(ContextLoss, PaintAfterTheLastSaveIsReportedLost) {
  RenderTargetId canvas = renderer->createRenderTarget(8, 8);
  renderer->saveRenderTargets();
  renderer->beginTarget(canvas);
  renderer->drawQuad(0, kNormal, rectQuad(0, 0, 8, 8, {255, 0, 0, 255}));
  renderer->endTarget();
  testing::LogCapture logs;
  ASSERT_TRUE(context->recreate());  // no save: the context went away unannounced
  renderer->contextLost();
  renderer->contextRestored();
  EXPECT_TRUE(logs.contains("paint is lost"));
  auto canvasPixels = renderer->readRenderTarget(canvas);
  ASSERT_TRUE(canvasPixels);
  EXPECT_TRUE(near(pixelAt(*canvasPixels, 4, 4), {0, 0, 0, 0}));
}

}  // namespace
}  // namespace engine
