// A screen's still parts drawn once into a target of the frame's pixels and copied: the frame
// shows what drawing the same nodes directly shows (to a level on a few edge pixels) when they
// stay, when one moves once, while one keeps moving, and after the surface changes size. A copy
// laid texel on pixel samples nearest, and only then.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "gl_fixture.h"
#include "platform/base/ref.h"
#include "platform/render/forwarding_renderer.h"
#include "platform/render/texel_grid.h"
#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "platform/scene/layer.h"
#include "platform/scene/sprite.h"
#include "platform/scene/still_layer.h"
#include "quad_helpers.h"
#include "support/game_harness.h"

namespace {

using engine::Director;
using engine::Node;
using engine::RefPtr;
using engine::Scene;

// A background, a board half over it and a turned, tinted pencil on top, under `parent`.
engine::Sprite* addParts(Node* parent) {
  auto* background = engine::Sprite::create("bg_img_1.jpg");
  background->setPosition(512, 384);
  parent->addChild(background);
  auto* board = engine::Sprite::create("Coman_Board.png");
  board->setPosition(512, 482);
  board->setScaleX(1.f);
  board->setScaleY(1.3f);
  parent->addChild(board);
  auto* pencil = engine::Sprite::create("mainPencil.png");
  pencil->setPosition(70, 70);
  pencil->setRotation(17);
  pencil->setColor({200, 40, 90});
  parent->addChild(pencil);
  return pencil;
}

// The target's corners are the frame's points times its scale, rounded apart from the screen's
// own projection: an edge pixel may land a level apart, and nothing more.
bool alike(const engine::Image& a, const engine::Image& b) {
  if (a.pixels.empty() || a.pixels.size() != b.pixels.size()) return false;
  size_t apart = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    const int d = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    if (d > 1) return false;
    apart += d;
  }
  return apart * 10000 <= a.pixels.size();
}

class StillLayerPixels : public engine::testing::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    Director::shared().setRenderer(std::move(renderer));
    game.launch(1280, 720);  // not the design frame's shape: points and pixels differ on both axes
    withCopy = Scene::create();
    layer = engine::StillLayer::create();
    withCopy->addChild(layer.get());
    copiedPencil = addParts(layer.get());
    direct = Scene::create();
    directPencil = addParts(direct.get());
  }
  engine::Image frameOf(Scene* scene) {
    Director::shared().replaceScene(scene);
    game.frame(0);
    auto frame = Director::shared().renderer().readFrame();
    EXPECT_TRUE(frame);
    return frame ? *frame : engine::Image{};
  }
  // Both pencils at x; whether the copied scene's frame equals the direct one's.
  bool sameWithPencilAt(float x) {
    copiedPencil->setPosition(x, 70);
    directPencil->setPosition(x, 70);
    const engine::Image copied = frameOf(withCopy.get());
    const engine::Image drawn = frameOf(direct.get());
    return alike(copied, drawn);
  }

  game_test::GameHarness game;
  RefPtr<Scene> withCopy, direct;
  RefPtr<engine::StillLayer> layer;
  engine::Sprite* copiedPencil = nullptr;
  engine::Sprite* directPencil = nullptr;
};

TEST_F(StillLayerPixels, TheCopyShowsWhatTheNodesDrawnDirectlyShow) {
  EXPECT_TRUE(sameWithPencilAt(70)) << "the first frame";
  EXPECT_EQ(layer->targetDraws(), 0u) << "a screen's first frame is drawn directly, without the target";
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(sameWithPencilAt(70)) << "frame " << i;
  EXPECT_EQ(layer->targetDraws(), 1u) << "nothing changed: the target is drawn once";
  EXPECT_EQ(layer->targetBytes(), 1280u * 720u * 4u);

  EXPECT_TRUE(sameWithPencilAt(330)) << "a part moved once";
  EXPECT_EQ(layer->targetDraws(), 1u) << "the frame of the move is drawn directly";
  EXPECT_TRUE(sameWithPencilAt(330));
  EXPECT_EQ(layer->targetDraws(), 2u) << "and the next, at rest, copied again";

  // A part moving every frame is drawn directly while it moves; the copy is back once it rests.
  for (int i = 1; i <= 6; ++i) EXPECT_TRUE(sameWithPencilAt(330 - 20.f * float(i))) << "moving, frame " << i;
  EXPECT_EQ(layer->targetDraws(), 2u) << "no target drawn for the frames of a move";
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(sameWithPencilAt(210)) << "at rest, frame " << i;
  EXPECT_EQ(layer->targetDraws(), 3u);
}

TEST_F(StillLayerPixels, ASurfaceOfAnotherSizeDrawsTheTargetAgainAtItsPixels) {
  EXPECT_TRUE(sameWithPencilAt(70));
  EXPECT_TRUE(sameWithPencilAt(70));
  EXPECT_EQ(layer->targetBytes(), 1280u * 720u * 4u);
  engine::GLView::shared().setSurfaceSize(1920, 1080);
  EXPECT_TRUE(sameWithPencilAt(70));
  EXPECT_EQ(layer->targetBytes(), 1920u * 1080u * 4u);
  engine::GLView::shared().setSurfaceSize(1000, 720);  // a letterbox: the frame is 1000 x 562
  EXPECT_TRUE(sameWithPencilAt(70));
  EXPECT_EQ(layer->targetBytes(), 1000u * 562u * 4u);
  EXPECT_EQ(layer->targetDraws(), 3u) << "once for each size";
}

// A renderer that has no room for render targets (a device out of memory).
class RefusesTargets final : public engine::ForwardingRenderer {
 public:
  explicit RefusesTargets(std::unique_ptr<engine::Renderer> inner)
      : ForwardingRenderer(*inner), owned_(std::move(inner)) {}
  engine::RenderTargetId createRenderTarget(int, int) override {
    ++refused;
    return 0;
  }
  void drawQuad(engine::TextureId t, engine::BlendFunc b, const engine::Quad& q) override {
    ++quads;
    inner_.drawQuad(t, b, q);
  }
  int refused = 0;
  int quads = 0;

 private:
  std::unique_ptr<engine::Renderer> owned_;
};

TEST(StillLayerWithoutTargets, DrawsItsPartsDirectlyAndLetsTheHostSleep) {
  game_test::GameHarness game;
  auto refusing = std::make_unique<RefusesTargets>(engine::makeNullRenderer());
  RefusesTargets* renderer = refusing.get();
  Director::shared().setRenderer(std::move(refusing));
  game.launch(1280, 720);
  const int refusedBefore = renderer->refused;  // the home screen's
  Director::shared().setDisplayStats(false);
  RefPtr<Scene> scene = Scene::create();
  RefPtr<engine::StillLayer> layer = engine::StillLayer::create();
  scene->addChild(layer.get());
  addParts(layer.get());
  Director::shared().replaceScene(scene.get());
  game.frame();
  const int quadsBefore = renderer->quads;
  for (int i = 0; i < 4; ++i) game.frame();
  EXPECT_EQ(layer->targetDraws(), 0u);
  EXPECT_EQ(layer->targetBytes(), 0u);
  EXPECT_EQ(renderer->refused - refusedBefore, 1) << "a size refused is not asked for again";
  EXPECT_EQ(renderer->quads - quadsBefore, 4 * 3) << "its three parts are drawn in every frame";
  EXPECT_NE(Director::shared().secondsUntilNextFrame(), std::optional<double>(0.0))
      << "nothing moves: no frame is wanted at once";
}

TEST(TexelsOnPixels, OnlyAQuadLayingItsTexelsOnPixelsOneToOne) {
  using engine::testing::rectQuad;
  // A 1280 x 720 texture over a 1024 x 768 point frame drawn at 1280 x 720 pixels.
  const float sx = 1280.f / 1024, sy = 720.f / 768;
  auto mirrored = [](engine::Quad q) {
    std::swap(q.v[0].u, q.v[1].u);
    std::swap(q.v[2].u, q.v[3].u);
    return q;
  };
  auto turned = [](engine::Quad q) {
    q.v[1].y += 1;
    q.v[3].y += 1;
    return q;
  };
  const struct {
    const char* what;
    engine::Quad quad;
    engine::Size texture;
    bool exact;
  } cases[] = {
      {"the whole frame", rectQuad(0, 0, 1024, 768), {1280, 720}, true},
      {"mirrored", mirrored(rectQuad(0, 0, 1024, 768)), {1280, 720}, true},
      {"a design-sized picture scaled to the pixels", rectQuad(0, 0, 1024, 768), {1024, 768}, false},
      {"half a pixel off", rectQuad(0.4f, 0, 1024, 768), {1280, 720}, false},
      {"not a rectangle", turned(rectQuad(0, 0, 1024, 768)), {1280, 720}, false},
      {"a whole-pixel part", rectQuad(0, 0, 512, 384), {640, 360}, true},
      {"no texels", rectQuad(0, 0, 1024, 768), {0, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::texelsOnPixels(c.quad, c.texture, sx, sy), c.exact) << c.what;
}

}  // namespace
