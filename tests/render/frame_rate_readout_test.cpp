// The frame-rate readout a grown-up switched off: no screen shows it, on the large and the small
// class. Each screen is drawn as the child's setting has it and again with the readout forced
// on at the same moment: the two differ in the lower-left corner, where the readout sits, and
// nowhere else.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "platform/render/image.h"
#include "platform/store/memory_store.h"
#include "shell/family.h"
#include "shell/game_globals.h"
#include "shell/screen_registry.h"
#include "support/game_harness.h"

namespace {

using game_test::GameHarness;

class FrameRateReadoutPixels : public engine::testing::GlTest {};

// Pixels that differ between two frames, inside and outside the window's lower-left corner.
std::pair<int, int> differingPixels(const engine::Image& a, const engine::Image& b) {
  int inside = 0, outside = 0;
  const int cornerW = a.width * 15 / 100, cornerTop = a.height - a.height * 8 / 100;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (engine::testing::near(engine::testing::pixelAt(a, x, y), engine::testing::pixelAt(b, x, y), 2)) continue;
      (x < cornerW && y >= cornerTop ? inside : outside) += 1;
    }
  return {inside, outside};
}

TEST_F(FrameRateReadoutPixels, SwitchedOffItShowsOnNoScreen) {
  for (auto [w, h] : {std::pair{1024, 768}, {480, 320}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    auto store = engine::MemoryStore::create();
    store->setString("Parents_FrameRate", "0");
    store->flush();
    GameHarness game(std::move(store));
    auto& director = engine::Director::shared();
    director.setRenderer(renderer ? std::move(renderer) : engine::makeGlRenderer({.offscreenScreen = true}));
    game.launch(w, h);
    const shell::FamilyDescription& capitals = *shell::familyOfCategory(1);
    const std::vector<std::pair<std::string, std::function<engine::Scene*()>>> screens = {
        {"home", [] { return shell::sceneOf(shell::kHomeScreen); }},
        {"level", [] { WhichCatagory = 1; return shell::sceneOf(shell::kLevelScreen); }},
        {"board", [&] { alphabetCNT = 1; return capitals.boardScene(); }},
        {"corner", [] { return shell::sceneOf(shell::kParentsCorner); }},
    };
    for (const auto& [name, make] : screens) {
      SCOPED_TRACE(name);
      director.replaceScene(make());
      game.wait(1.0);
      EXPECT_FALSE(director.isDisplayingStats());
      game.frame(0);
      const auto off = director.renderer().readFrame();
      director.setDisplayStats(true);
      game.frame(0);
      const auto on = director.renderer().readFrame();
      director.setDisplayStats(false);
      ASSERT_TRUE(off && on);
      const auto [inside, outside] = differingPixels(*off, *on);
      EXPECT_GT(inside, 20) << "the readout would show in the corner";
      EXPECT_EQ(outside, 0);
    }
  }
}

}  // namespace
