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
      EXPECT_TRUE(s->checkpointDone()[r]);
      b.pokeCheckpoint(r);
      b.pokeCheckpoint(r);
      EXPECT_FALSE(b.wasHit(r)) << r;
      EXPECT_EQ(b.marker(r), releasedAt[i]) << "a blocked marker stays in place";
    }
    // All conditions but the last leave the gate shut.
    for (size_t i = 0; i + 1 < c.condition.size(); ++i) b.pokeCheckpoint(c.condition[i]);
    EXPECT_FALSE(s->gateOpened());
    b.pokeCheckpoint(c.condition.back());
    EXPECT_TRUE(s->gateOpened());
    for (int r : c.released) EXPECT_FALSE(s->checkpointDone()[r]) << r;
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
  EXPECT_TRUE(s->gateOpened());
  b.pokeCheckpoint(4);
  EXPECT_EQ(b.hits(), (std::vector<int>{2, 1, 4}));
}

TEST(Gates, CapitalQThreeBeforeTwoOpensTheSecondGateFirst) {
  Board b;
  TracingScene* s = b.enter<DrawCapitalA>(17);
  const Point at8 = b.marker(8), at6 = b.marker(6);
  b.pokeCheckpoint(3);  // 7 still reads done while it is blocked
  EXPECT_TRUE(s->secondGateOpened());
  EXPECT_FALSE(s->gateOpened());
  EXPECT_FALSE(s->checkpointDone()[8]);
  EXPECT_FALSE(s->checkpointDone()[9]);
  EXPECT_TRUE(s->checkpointDone()[6]);
  EXPECT_TRUE(s->checkpointDone()[7]);
  b.poke(at8);
  EXPECT_TRUE(b.wasHit(8));
  b.poke(at6);
  EXPECT_FALSE(b.wasHit(6));
  b.pokeCheckpoint(2);
  EXPECT_TRUE(s->gateOpened());
  b.poke(at6);
  EXPECT_TRUE(b.wasHit(6));
}

TEST(Gates, CapitalQInOrderOpensOneGateAtATime) {
  Board b;
  TracingScene* s = b.enter<DrawCapitalA>(17);
  const Point at7 = b.marker(7), at8 = b.marker(8);
  b.pokeCheckpoint(2);
  EXPECT_TRUE(s->gateOpened());
  EXPECT_FALSE(s->checkpointDone()[6]);
  EXPECT_FALSE(s->checkpointDone()[7]);
  EXPECT_TRUE(s->checkpointDone()[8]);
  b.pokeCheckpoint(3);
  EXPECT_FALSE(s->secondGateOpened()) << "7 reads open now, so the second gate waits for it";
  b.poke(at8);
  EXPECT_FALSE(b.wasHit(8));
  b.poke(at7);
  EXPECT_TRUE(s->secondGateOpened());
  EXPECT_FALSE(s->checkpointDone()[8]);
  EXPECT_FALSE(s->checkpointDone()[9]);
}

// A touch that begins on a checkpoint hits it in the capitals, and elsewhere only where the
// checkpoint is its stroke's only one (the dots of i and j); the first move there hits the rest.
TEST(Gates, TouchBeganHitsCapitalsAndDotsOnly) {
  struct Case {
    const char* name;
    int family;
    int glyph;
    int checkpoint;
    bool hitsOnDown;
  } cases[] = {
      {"capital C", 1, 3, 0, true},   {"capital I", 1, 9, 2, true},  {"small c", 2, 3, 0, false},
      {"small l", 2, 12, 0, false},   {"small i stem", 2, 9, 0, false}, {"small i dot", 2, 9, 3, true},
      {"small j dot", 2, 10, 4, true}, {"number 2", 3, 3, 0, false},  {"number 1", 3, 2, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Board b;
    TracingScene* s = enterFamily(b, c.family, c.glyph);
    const Point at = b.marker(c.checkpoint);
    b.downAt(at);
    EXPECT_EQ(s->hitCount(), c.hitsOnDown ? 1 : 0);
    b.moveTo(at + Point{0.3f, 0});  // too short to paint, still tests checkpoints
    EXPECT_EQ(s->hitCount(), 1);
    EXPECT_EQ(b.hits(), std::vector<int>{c.checkpoint});
    EXPECT_EQ(s->getChildByTag(c.checkpoint + 1)->getPosition(), (Point{1e8f, 1e8f}));
    b.moveTo(at);
    b.upAt(at);
    EXPECT_EQ(s->hitCount(), 1) << "a checkpoint is hit once";
  }
}

// Taps alone, one on every checkpoint in the taught order, finish a capital as before; a small
// letter or a number has to be traced.
TEST(Gates, TapsOnEveryCheckpointFinishOnlyCapitals) {
  struct Case {
    const char* name;
    int family;
    int glyph;
    bool finishes;
  } cases[] = {
      {"capital I", 1, 9, true}, {"capital L", 1, 12, true}, {"small l", 2, 12, false},
      {"small i", 2, 9, false},  {"number 1", 3, 2, false},  {"number 0", 3, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Board b;
    TracingScene* s = enterFamily(b, c.family, c.glyph);
    std::vector<Point> at;
    for (int i = 0; i < s->checkpointCount(); ++i) at.push_back(b.marker(i));
    for (int round = 0; round < 2; ++round)
      for (Point p : at) {
        b.downAt(p);
        b.upAt(p);
      }
    EXPECT_EQ(s->drawingLocked(), c.finishes);
    b.wait(1.2);
    EXPECT_EQ(b.store().getString(s->family().ratingKey(c.glyph - 1)), c.finishes ? "3" : "");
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
    const int dot = s->checkpointCount() - 1;
    std::vector<Point> stem;
    for (int i = 0; i < dot; ++i) stem.push_back(b.marker(i));
    const Point dotAt = b.marker(dot);
    b.downAt(stem.front());
    for (Point p : stem) b.moveTo(p + Point{0.5f, 0});
    b.upAt(stem.back());
    ASSERT_FALSE(s->drawingLocked());
    b.downAt(dotAt);
    b.upAt(dotAt);
    EXPECT_TRUE(s->drawingLocked());
    b.wait(1.2);
    EXPECT_EQ(b.store().getString(s->family().ratingKey(glyph - 1)), "3");
  }
}

TEST(Gates, OutOfRangeGlyphHasNoCheckpoints) {
  Board b;
  TracingScene* s = b.enter<Draw1>(12);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->checkpointCount(), 0);
  EXPECT_EQ(s->getChildByTag(1), nullptr);
  b.tapDesign({512, 400});
  EXPECT_FALSE(s->drawingLocked());
}

TEST(Gates, MarkersSitRightOfAndBelowTheirPoints) {
  Board b;
  TracingScene* s = b.enter<DrawSmallA>(9);
  ASSERT_EQ(s->checkpointCount(), 4);
  for (int i = 0; i < 4; ++i) {
    auto* m = s->getChildByTag(i + 1);
    EXPECT_FALSE(m->isVisible());
    EXPECT_FLOAT_EQ(m->getScaleX(), 1.2f);
    EXPECT_EQ(m->getPosition(), (s->checkpoints()->at(i) + Point{82, -30}));
  }
  EXPECT_EQ(s->checkpoints()->at(3), (Point{425, 668}));  // the dot comes last
}

}  // namespace
}  // namespace tracing_test
