// Painting: stamps one point apart from the current towards the previous location, at the
// brush offset, in the pencil colour; the pencil palette; short moves paint nothing.
#include <gtest/gtest.h>

#include "board.h"

namespace tracing_test {
namespace {

// Quads the board asked for, drawn or left out as they showed nothing.
uint64_t quads() {
  const auto& stats = engine::Director::shared().renderer().stats();
  return stats.quads + stats.quadsCulled;
}

TEST(Painting, StampCountFollowsTheMoveLength) {
  struct Case {
    float dx, dy;
    uint64_t stamps;
  } cases[] = {{1.0f, 0, 0}, {0.6f, 0.8f, 0}, {1.5f, 0, 1}, {10.2f, 0, 10}, {0, -6.5f, 6}, {30, 40, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    Board b;
    b.enter<DrawSmallA>(3);
    b.downDesign({600, 300});
    const uint64_t before = quads();
    b.moveDesign({600 + c.dx, 300 + c.dy});
    EXPECT_EQ(quads() - before, c.stamps);
    EXPECT_NEAR(b.board()->strokeLength(), std::hypot(c.dx, c.dy), 1e-4);
  }
}

TEST(Painting, AMoveFarOffTheScreenPaintsOnlyToItsEdge) {
  Board b;  // 1024 x 768: view pixels are design points
  b.enter<DrawCapitalA>(1);
  b.down(1000, 384);
  const uint64_t before = quads();
  b.move(1e6f, -1e6f);  // lands at (1024 + 32, -32)
  EXPECT_EQ(quads() - before, uint64_t(std::hypot(1056 - 1000, 384 + 32)));
}

TEST(Painting, StampsStartAtTheCurrentLocationAtTheBrushOffset) {
  Board b;
  TracingScene* s = b.enter<Draw1>(3);
  b.downDesign({600, 300});
  b.moveDesign({601.5f, 300});
  // One stamp, at the finger minus (282, 280): 7.5 left of and 15 below it on the board.
  EXPECT_EQ(s->brushSprite()->getPosition(), (Point{601.5f - 282, 300 - 280}));
  b.moveDesign({611.7f, 300});  // 10.2 points: the tenth stamp is 9 points back
  EXPECT_NEAR(s->brushSprite()->getPositionX(), 611.7f - 282 - 9, 1e-3);
  EXPECT_FLOAT_EQ(s->brushSprite()->getPositionY(), 20);
  const float r = s->brushSprite()->getRotation();
  EXPECT_TRUE(r >= 0 && r < 360 && r == std::floor(r)) << r;
}

TEST(Painting, OnlyCapitalsLogWhilePainting) {
  for (int family : {1, 2, 3}) {
    Board b;
    if (family == 1) b.enter<DrawCapitalA>(3);
    if (family == 2) b.enter<DrawSmallA>(3);
    if (family == 3) b.enter<Draw1>(3);
    b.downDesign({600, 300});
    b.moveDesign({601, 300});  // paints nothing, logs nothing
    b.moveDesign({602.5f, 300});
    EXPECT_EQ(b.hasLog("ppppppppppppppppppppp  ==> 1.500000"), family == 1) << family;
    EXPECT_FALSE(b.hasLog("ppppppppppppppppppppp  ==> 1.000000"));
  }
}

TEST(Painting, CreepingFingerPaintsNothingButHitsCheckpoints) {
  Board b;
  TracingScene* s = b.enter<DrawSmallA>(12);  // small l: one straight stem
  const Point top = b.marker(0), bottom = b.marker(3);
  b.downAt(top);
  const uint64_t before = quads();
  const int steps = int((top - bottom).length() * 1.25f);  // moves of 0.8 points
  for (int i = 1; i <= steps; ++i) b.moveTo(top + (bottom - top) * (float(i) / float(steps)));
  EXPECT_EQ(quads(), before);
  b.upAt(bottom);
  EXPECT_EQ(b.hits(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(s->drawingLocked());
}

TEST(Painting, PencilSetsTheColourOnceItsBounceHasEnded) {
  Board b;
  auto taps = [&] {
    const auto s = b.sounds();
    return std::count(s.begin(), s.end(), "Other button.mp3");
  };
  TracingScene* s = b.enter<DrawCapitalA>(3);
  EXPECT_EQ(s->brushSprite()->getColor(), (engine::Color3B{0, 0, 0}));
  b.tapNode(s->pencilSprites()[5]);
  const engine::Color3B orange{239, 85, 34};
  EXPECT_EQ(pencilColor, orange);
  EXPECT_EQ(s->brushSprite()->getColor(), orange);
  EXPECT_EQ(s->colorFillLayer()->getColor(), orange);
  EXPECT_EQ(taps(), 1);
  EXPECT_FLOAT_EQ(s->pencilSprites()[5]->getScaleX(), 0.4f);

  b.wait(0.2);  // mid-bounce: another tap on it does nothing
  b.tapNode(s->pencilSprites()[5]);
  EXPECT_EQ(taps(), 1);
  b.tapNode(s->pencilSprites()[11]);  // another pencil answers at once
  EXPECT_EQ(pencilColor, (engine::Color3B{7, 145, 204}));
  b.wait(0.3);
  EXPECT_FLOAT_EQ(s->pencilSprites()[5]->getScaleX(), 0.4f);
  EXPECT_FLOAT_EQ(s->pencilSprites()[5]->getScaleY(), 0.5f);
  b.tapNode(s->pencilSprites()[5]);
  EXPECT_EQ(pencilColor, (engine::Color3B{239, 85, 34}));
  EXPECT_EQ(taps(), 3);
}

TEST(Painting, PencilColourCarriesIntoLaterScenesOfEveryClass) {
  Board b;
  TracingScene* s = b.enter<DrawCapitalA>(2);
  b.tapNode(s->pencilSprites()[8]);
  b.wait(0.5);
  b.tapNode(s->replayButton());
  b.wait(2.0);
  TracingScene* again = b.screen<DrawCapitalA>();
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again, s);
  const engine::Color3B purple{124, 54, 146};
  EXPECT_EQ(again->brushSprite()->getColor(), purple);
  EXPECT_EQ(again->colorFillLayer()->getColor(), purple);
  Draw1* numbers = b.enter<Draw1>(4);
  EXPECT_EQ(numbers->brushSprite()->getColor(), purple);
}

}  // namespace
}  // namespace tracing_test
