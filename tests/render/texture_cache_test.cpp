// The texture cache lets go of pictures nothing shows, and brings them back from their files,
// also across a lost GL context.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "gl_fixture.h"
#include "quad_helpers.h"
#include "platform/render/texture.h"

namespace engine {
namespace {

using testing::near;
using testing::pixelAt;
using testing::rectQuad;
using testing::solidImage;

class TextureCacheTest : public testing::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    root = std::filesystem::temp_directory_path() / ("texture-cache-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    ASSERT_TRUE(writePng(root / "red.png", solidImage(8, 4, {255, 0, 0, 255})));
    ASSERT_TRUE(writePng(root / "blue.png", solidImage(16, 16, {0, 0, 255, 255})));
  }
  void TearDown() override {
    std::filesystem::remove_all(root);
    GlTest::TearDown();
  }
  std::array<int, 4> middleOf(TextureId texture) {
    renderer->beginFrame(16, 16, {16, 16});
    renderer->drawQuad(texture, BlendFunc{}, rectQuad(0, 0, 16, 16));
    renderer->endFrame();
    const auto frame = renderer->readFrame();
    return frame ? pixelAt(*frame, 8, 8) : std::array<int, 4>{-1, -1, -1, -1};
  }
  std::filesystem::path root;
};

TEST_F(TextureCacheTest, UnusedTexturesGoAndComeBackFromTheirFiles) {
  TextureCache cache(*renderer, makeFileAssetSource(root));
  RefPtr<Texture> shown = cache.addImage("red.png");  // as a sprite holds it
  ASSERT_TRUE(shown);
  ASSERT_TRUE(cache.addImage("blue.png"));
  ASSERT_TRUE(cache.addGenerated("label", [] { return std::optional<Image>(solidImage(2, 2, {0, 255, 0, 255})); }));
  const uint64_t held = renderer->textureBytes();
  EXPECT_EQ(held, uint64_t(8 * 4 + 16 * 16 + 2 * 2) * 4);

  EXPECT_EQ(cache.removeUnusedTextures(TextureCache::Unused::Pictures), 1u);
  EXPECT_EQ(renderer->textureBytes(), uint64_t(8 * 4 + 2 * 2) * 4);
  EXPECT_EQ(cache.removeUnusedTextures(TextureCache::Unused::PicturesAndText), 1u);
  EXPECT_EQ(renderer->textureBytes(), uint64_t(8 * 4 * 4));
  EXPECT_EQ(cache.addImage("red.png"), shown.get());  // what is shown stays the same texture

  // Asked for again, a released picture is loaded from its file, and it is what a new context
  // rebuilds from.
  Texture* blue = cache.addImage("blue.png");
  ASSERT_TRUE(blue);
  EXPECT_EQ(blue->size(), Size(16, 16));
  EXPECT_TRUE(near(middleOf(blue->id()), {0, 0, 255, 255}));
  renderer->saveRenderTargets();
  ASSERT_TRUE(context->recreate());
  renderer->contextLost();
  renderer->contextRestored();
  EXPECT_TRUE(near(middleOf(blue->id()), {0, 0, 255, 255}));
  EXPECT_TRUE(near(middleOf(shown->id()), {255, 0, 0, 255}));
}

}  // namespace
}  // namespace engine
