// Gates: a blocked checkpoint cannot be hit until its condition checkpoints read done.
#include <gtest/gtest.h>

#include "board.h"

namespace tracing_test {
namespace {

struct GateScenario {
  const char* name;
  int family;  // 1 capitals, 2 small letters, 3 numbers
  int glyph;
  std::vector<int> condition;
  std::vector<int> released;
};

TracingScene* enterFamily(Board& b, int family, int glyph) {
  if (family == 1) return b.enter<DrawCapitalA>(glyph);
  if (family == 2) return b.enter<DrawSmallA>(glyph);
  return b.enter<Draw1>(glyph);
}

TEST(Gates, BlockedUntilTheConditionIsHitThenHittable) {
  const GateScenario cases[] = {
      {"capital A", 1, 1, {1, 2}, {4}},  {"capital X", 1, 24, {3}, {7}},    {"capital Y", 1, 25, {2, 4}, {5}},
      {"small x", 2, 24, {3}, {7, 8, 9}}, {"number 0", 3, 1, {1}, {9}},      {"number 4", 3, 5, {5, 6}, {8, 9}},
      {"number 10", 3, 11, {4}, {11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Board b;
    TracingScene* s = enterFamily(b, c.family, c.glyph);
    ASSERT_NE(s, nullptr);
    std::vector<Point> releasedAt;
    for (int r : c.released) releasedAt.push_back(b.marker(r));
    for (size_t i = 0; i < c.released.size(); ++i) {
      const int r = c.released[i];
      EXPECT_TRUE(s->checkpointDone[r]);
      b.pokeCheckpoint(r);
      b.pokeCheckpoint(r);
      EXPECT_FALSE(b.wasHit(r)) << r;
      EXPECT_EQ(b.marker(r), releasedAt[i]) << "a blocked marker stays in place";
    }
    // All conditions but the last leave the gate shut.
    for (size_t i = 0; i + 1 < c.condition.size(); ++i) b.pokeCheckpoint(c.condition[i]);
    EXPECT_FALSE(s->gateOpened);
    b.pokeCheckpoint(c.condition.back());
    EXPECT_TRUE(s->gateOpened);
    for (int r : c.released) EXPECT_FALSE(s->checkpointDone[r]) << r;
    for (size_t i = 0; i < c.released.size(); ++i) {
      b.poke(releasedAt[i]);
      EXPECT_TRUE(b.wasHit(c.released[i])) << c.released[i];
    }
  }
}

TEST(Gates, CapitalAConditionInEitherOrder) {
  Board b;
  TracingScene* s = b.enter<DrawCapitalA>(1);
  b.pokeCheckpoint(2);
  b.pokeCheckpoint(4);
  EXPECT_FALSE(b.wasHit(4));
  b.pokeCheckpoint(1);
  EXPECT_TRUE(s->gateOpened);
  b.pokeCheckpoint(4);
  EXPECT_EQ(b.hits(), (std::vector<int>{2, 1, 4}));
}

TEST(Gates, CapitalQThreeBeforeTwoOpensTheSecondGateFirst) {
  Board b;
  TracingScene* s = b.enter<DrawCapitalA>(17);
  const Point at8 = b.marker(8), at6 = b.marker(6);
  b.pokeCheckpoint(3);  // 7 still reads done while it is blocked
  EXPECT_TRUE(s->secondGateOpened);
  EXPECT_FALSE(s->gateOpened);
  EXPECT_FALSE(s->checkpointDone[8]);
  EXPECT_FALSE(s->checkpointDone[9]);
  EXPECT_TRUE(s->checkpointDone[6]);
  EXPECT_TRUE(s->checkpointDone[7]);
  b.poke(at8);
  EXPECT_TRUE(b.wasHit(8));
  b.poke(at6);
  EXPECT_FALSE(b.wasHit(6));
  b.pokeCheckpoint(2);
  EXPECT_TRUE(s->gateOpened);
  b.poke(at6);
  EXPECT_TRUE(b.wasHit(6));
}

TEST(Gates, CapitalQInOrderOpensOneGateAtATime) {
  Board b;
  TracingScene* s = b.enter<DrawCapitalA>(17);
  const Point at7 = b.marker(7), at8 = b.marker(8);
  b.pokeCheckpoint(2);
  EXPECT_TRUE(s->gateOpened);
  EXPECT_FALSE(s->checkpointDone[6]);
  EXPECT_FALSE(s->checkpointDone[7]);
  EXPECT_TRUE(s->checkpointDone[8]);
  b.pokeCheckpoint(3);
  EXPECT_FALSE(s->secondGateOpened) << "7 reads open now, so the second gate waits for it";
  b.poke(at8);
  EXPECT_FALSE(b.wasHit(8));
  b.poke(at7);
  EXPECT_TRUE(s->secondGateOpened);
  EXPECT_FALSE(s->checkpointDone[8]);
  EXPECT_FALSE(s->checkpointDone[9]);
}

TEST(Gates, TouchBeganHitsCheckpointsInEveryFamily) {
  for (int family : {1, 2, 3}) {
    SCOPED_TRACE(family);
    Board b;
    TracingScene* s = enterFamily(b, family, 3);
    const Point at0 = b.marker(0);
    b.downAt(at0);
    EXPECT_EQ(s->hitCount, 1);
    EXPECT_EQ(s->getChildByTag(1)->getPosition(), (Point{1e8f, 1e8f}));
    b.moveTo(at0 + Point{0.3f, 0});
    b.moveTo(at0);
    b.upAt(at0);
    EXPECT_EQ(s->hitCount, 1) << "a checkpoint is hit once";
  }
}

// The dots of i and j finish their glyphs with a plain tap: a mouse click, a stylus, a steady
// finger. Both glyphs must be traced whole, so a dot that a tap cannot hit would leave them
// unfinishable.
TEST(Gates, AStemThenATapOnTheDotFinishesSmallIAndJ) {
  for (int glyph : {9, 10}) {
    SCOPED_TRACE(glyph);
    Board b;
    TracingScene* s = b.enter<DrawSmallA>(glyph);
    const int dot = s->checkpointCount - 1;
    std::vector<Point> stem;
    for (int i = 0; i < dot; ++i) stem.push_back(b.marker(i));
    const Point dotAt = b.marker(dot);
    b.downAt(stem.front());
    for (Point p : stem) b.moveTo(p + Point{0.5f, 0});
    b.upAt(stem.back());
    ASSERT_FALSE(s->drawingLocked);
    b.downAt(dotAt);
    b.upAt(dotAt);
    EXPECT_TRUE(s->drawingLocked);
    b.wait(1.2);
    EXPECT_EQ(b.store().getString(s->family().ratingKey(glyph - 1)), "3");
  }
}

TEST(Gates, OutOfRangeGlyphHasNoCheckpoints) {
  Board b;
  TracingScene* s = b.enter<Draw1>(12);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->checkpointCount, 0);
  EXPECT_EQ(s->getChildByTag(1), nullptr);
  b.tapDesign({512, 400});
  EXPECT_FALSE(s->drawingLocked);
}

TEST(Gates, MarkersSitRightOfAndBelowTheirPoints) {
  Board b;
  TracingScene* s = b.enter<DrawSmallA>(9);
  ASSERT_EQ(s->checkpointCount, 4);
  for (int i = 0; i < 4; ++i) {
    auto* m = s->getChildByTag(i + 1);
    EXPECT_FALSE(m->isVisible());
    EXPECT_FLOAT_EQ(m->getScaleX(), 1.2f);
    EXPECT_EQ(m->getPosition(), (s->checkpoints->at(i) + Point{82, -30}));
  }
  EXPECT_EQ(s->checkpoints->at(3), (Point{425, 668}));  // the dot comes last
}

}  // namespace
}  // namespace tracing_test
