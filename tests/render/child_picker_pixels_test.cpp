// The children's pictures as a child sees them, drawn through GL on the large and the small
// landscape class: each picture where its card is, its name in ink under it, and the home
// screen's child button showing the child who plays.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "menus/child_picker.h"
#include "menus/home_screan.h"
#include "platform/render/image.h"
#include "platform/store/memory_store.h"
#include "shell/children.h"
#include "support/game_harness.h"

namespace {

using game_test::GameHarness;

class ChildPickerPixels : public engine::testing::GlTest {};

std::array<int, 4> framePixel(const engine::Image& frame, engine::Point design) {
  const engine::Point v = GameHarness::designToView(design);
  return engine::testing::pixelAt(frame, int(v.x), int(v.y));
}

// The picture file's own pixel at a fraction of its size (u, v from the top left).
std::array<int, 4> picturePixel(std::string_view picture, float u, float v) {
  const auto image = engine::loadImageFile(GameHarness::assetRoot() / shell::childPictureFile(picture));
  if (!image) return {-1, -1, -1, -1};
  return engine::testing::pixelAt(*image, int(u * float(image->width)), int(v * float(image->height)));
}

// Pixels of the name's box close to the names' ink colour.
int inkPixelsIn(const engine::Image& frame, const engine::Rect& box) {
  const engine::Point a = GameHarness::designToView({box.minX(), box.maxY()});
  const engine::Point b = GameHarness::designToView({box.maxX(), box.minY()});
  int n = 0;
  for (int y = int(a.y); y < int(b.y); ++y)
    for (int x = int(a.x); x < int(b.x); ++x)
      n += engine::testing::near(engine::testing::pixelAt(frame, x, y), {38, 48, 96, 255}, 30) ? 1 : 0;
  return n;
}

TEST_F(ChildPickerPixels, PicturesNamesAndTheChildButtonShowOnTheLargeAndSmallClass) {
  for (auto [w, h] : {std::pair{1024, 768}, {960, 640}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    auto store = engine::MemoryStore::create();
    {
      GameHarness setUp;
      setUp.launch();
      shell::renameChild(setUp.store(), 1, "Ann");
      ASSERT_TRUE(shell::addChild(setUp.store(), "Ben").child);
      ASSERT_TRUE(shell::addChild(setUp.store(), "Cleo").child);
      for (const auto& [key, value] : setUp.store().all()) store->setString(key, value);
    }
    GameHarness game(std::move(store));
    engine::Director::shared().setRenderer(std::move(renderer));
    game.launch(w, h);
    game.wait(0.2);
    auto* picker = game.screen<ChildPicker>();
    ASSERT_NE(picker, nullptr);
    game.frame(0);
    auto frame = engine::Director::shared().renderer().readFrame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width, w);
    for (const auto& card : picker->cards) {
      SCOPED_TRACE(card.child.name);
      const engine::Rect r = GameHarness::worldRect(card.picture);
      // The middle of the face and a point on the card's rim, as the picture has them.
      for (auto [u, v] : {std::pair{0.5f, 0.5f}, {0.5f, 0.06f}})
        EXPECT_TRUE(engine::testing::near(framePixel(*frame, {r.minX() + u * r.size.width, r.maxY() - v * r.size.height}),
                                          picturePixel(card.child.picture, u, v), 24));
      EXPECT_GT(inkPixelsIn(*frame, GameHarness::worldRect(card.name)), 40);
    }

    game.tapNode(picker->cards[1].picture);
    game.wait(1.8);
    auto* home = game.screen<HomeScrean>();
    ASSERT_NE(home, nullptr);
    ASSERT_NE(home->childButton, nullptr);
    game.frame(0);
    frame = engine::Director::shared().renderer().readFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(engine::testing::near(framePixel(*frame, GameHarness::worldCentre(home->childButton)),
                                      picturePixel("dog", 0.5f, 0.5f), 24));
    renderer = engine::makeGlRenderer(engine::GlRendererOptions{.offscreenScreen = true});
  }
}

}  // namespace
