// Completion at the lift, the rating and unlock, the voice lines, and the result popup's taps.
#include <gtest/gtest.h>

#include "board.h"

namespace tracing_test {
namespace {

// Pokes the checkpoints in the given order while the finger never lifts, then lifts.
void traceCheckpoints(Board& b, const std::vector<int>& order) {
  std::vector<Point> at;
  for (int i : order) at.push_back(b.marker(i));
  b.downAt(at.front());
  for (Point p : at) {
    b.moveTo(p + Point{0.5f, 0});
    b.moveTo(p);
  }
  b.upAt(at.back());
}

std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// Where a popup node shows once the popup has grown to full size.
Point shownAt(TracingScene* s, engine::Node* button) {
  return s->popupBoard()->convertToWorldSpace(button->getPosition());
}

int count(const std::vector<std::string>& v, const std::string& x) { return int(std::count(v.begin(), v.end(), x)); }

TEST(Completion, NineInOrderOfTenFinishesWithThreeStars) {
  Board b;
  TracingScene* s = b.enter<DrawCapitalA>(2);
  std::vector<int> order = range(0, 8);
  std::vector<Point> at;
  for (int i : order) at.push_back(b.marker(i));
  b.downAt(at[0]);
  for (Point p : at) b.moveTo(p);
  EXPECT_EQ(s->hitCount(), 9);
  EXPECT_FALSE(s->drawingLocked()) << "judged only at the lift";
  b.upAt(at.back());
  EXPECT_TRUE(s->drawingLocked());
  EXPECT_EQ(s->inOrderCount(), 9);
  EXPECT_EQ(count(b.logTexts(), "9"), 1);
  b.wait(0.35);
  EXPECT_EQ(s->popupShade()->getScaleX(), 0.f) << "the popup waits 0.4 s";
  EXPECT_FALSE(b.wrote("StarRating_CapitalLetter_1"));
  b.wait(0.1);
  EXPECT_GT(s->popupShade()->getScaleX(), 0.f);
  EXPECT_EQ(b.store().getString("StarRating_CapitalLetter_1"), "3");
  EXPECT_EQ(b.store().getString("CapitalLetter_Lock_2"), "1");
  b.wait(0.5);
  EXPECT_FLOAT_EQ(s->popupShade()->getScaleX(), 1.f);
  EXPECT_FALSE(b.played("App_vocal_1.mp3")) << "the praise waits 0.6 s";
  b.wait(0.15);
  EXPECT_TRUE(b.played("App_vocal_1.mp3"));
  EXPECT_EQ(s->nextButton()->getOpacity(), 255);
  // Every write is flushed before the next store access; the practice keys share the
  // rating's flush.
  std::vector<std::string> kinds;
  for (const auto& e : b.events)
    if ((e.kind == "store" && !e.str("key").starts_with("Practice_")) || e.kind == "flush") kinds.push_back(e.kind);
  for (size_t i = 0; i < kinds.size(); ++i)
    if (kinds[i] == "store") { EXPECT_TRUE(i + 1 < kinds.size() && kinds[i + 1] == "flush") << i; }

  // After completion the board takes no more paint or hits, and a lift does not judge again.
  const uint64_t quads = engine::Director::shared().renderer().stats().quads;
  b.downAt(b.marker(9));
  b.moveTo(b.marker(9) + Point{20, 0});
  b.upAt(b.marker(9));
  EXPECT_EQ(engine::Director::shared().renderer().stats().quads, quads);
  EXPECT_FALSE(b.wasHit(9));
  EXPECT_EQ(count(b.logTexts(), "9"), 1);
}

TEST(Completion, OneCheckpointTakenOutOfTurnCostsEveryLaterPosition) {
  Board b;
  TracingScene* s = b.enter<DrawCapitalA>(2);
  std::vector<int> order = range(2, 9);
  order.insert(order.begin(), 0);  // 0, 2, 3, ..., 9: checkpoint 1 never hit
  traceCheckpoints(b, order);
  ASSERT_TRUE(s->drawingLocked());
  EXPECT_EQ(s->inOrderCount(), 1);
  b.wait(1.2);
  EXPECT_EQ(b.store().getString("StarRating_CapitalLetter_1"), "0");
  EXPECT_TRUE(b.played("A AW THAT'S NOT RIGHT .mp3"));
  EXPECT_FALSE(b.wrote("CapitalLetter_Lock_2"));
  EXPECT_EQ(s->nextButton()->getOpacity(), 150);
  EXPECT_EQ(s->popupNextButton()->getOpacity(), 150);
  EXPECT_EQ(s->popupStar1()->getTexture(), engine::Director::shared().textureCache().addImage("Star_1.png"));
}

TEST(Completion, ExactlyRuleNeedsEveryCheckpoint) {
  Board b;
  TracingScene* s = b.enter<DrawCapitalA>(9);  // I: exactly 4
  traceCheckpoints(b, {0, 1, 2});
  EXPECT_FALSE(s->drawingLocked());
  traceCheckpoints(b, {3});
  EXPECT_TRUE(s->drawingLocked());
  EXPECT_EQ(s->inOrderCount(), 4);
}

TEST(Completion, AtLeastRuleForgivesOneMiss) {
  struct Case {
    int family, glyph;
    std::vector<int> order;
    const char* rating;
  } cases[] = {
      {1, 13, range(0, 10), "3"},           // M: 11 of 12
      {1, 20, {0, 1, 2, 3, 5, 6}, "1"},     // T: 6 of 7, in order up to 3
      {3, 11, range(0, 10), "3"},           // the number 10: 11 of 12 (11 is gated anyway)
      {2, 22, {4, 5, 6, 0, 1, 2}, "0"},     // v: strokes the wrong way round
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.glyph);
    Board b;
    TracingScene* s = c.family == 1 ? b.enter<DrawCapitalA>(c.glyph)
                      : c.family == 2 ? static_cast<TracingScene*>(b.enter<DrawSmallA>(c.glyph))
                                      : b.enter<Draw1>(c.glyph);
    traceCheckpoints(b, c.order);
    ASSERT_EQ(b.hits(), c.order);
    ASSERT_TRUE(s->drawingLocked());
    b.wait(1.2);
    EXPECT_EQ(b.store().getString(s->family().ratingKey(c.glyph - 1)), c.rating);
  }
}

// Capital B (ten checkpoints, no gate) traced for each rating: what is stored, the stars, the
// voice line and the next glyph's lock.
struct RatedTracing {
  const char* rating;
  std::vector<int> order;
  const char* voice;
};
std::vector<int> withoutCheckpoint(int missed) {
  std::vector<int> order = range(0, 9);
  order.erase(order.begin() + missed);
  return order;
}
const RatedTracing kRatedB[] = {
    {"0", withoutCheckpoint(1), "A AW THAT'S NOT RIGHT .mp3"},  // 1 in order
    {"1", withoutCheckpoint(4), "App_vocal_3.mp3"},             // 4 in order
    {"2", withoutCheckpoint(6), "App_vocal_2.mp3"},             // 6 in order
    {"3", range(0, 9), "App_vocal_1.mp3"},
};

TEST(Completion, EachRatingHasItsStarsVoiceAndUnlock) {
  for (const RatedTracing& c : kRatedB) {
    SCOPED_TRACE(c.rating);
    Board b;
    engine::TextureCache& cache = engine::Director::shared().textureCache();
    TracingScene* s = b.enter<DrawCapitalA>(2);
    traceCheckpoints(b, c.order);
    ASSERT_TRUE(s->drawingLocked());
    b.wait(1.2);
    EXPECT_EQ(b.store().getString("StarRating_CapitalLetter_1"), c.rating);
    const int stars = c.rating[0] - '0';
    engine::Sprite* popupStars[] = {s->popupStar1(), s->popupStar2(), s->popupStar3()};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(popupStars[i]->getTexture(), cache.addImage(i < stars ? "StarFill_3.png" : "Star_1.png")) << i;
    for (const RatedTracing& other : kRatedB) EXPECT_EQ(b.played(other.voice), &other == &c) << other.voice;
    EXPECT_EQ(b.store().getString("CapitalLetter_Lock_2"), stars > 0 ? "1" : "");
  }
}

// Tracing again overwrites the rating, also with a lower one; a next glyph that any earlier
// rating above "0" unlocked stays unlocked.
TEST(Completion, LaterRatingOverwritesAndTheUnlockStays) {
  struct Case {
    std::vector<int> ratings;  // indices into kRatedB, traced one after the other
  } cases[] = {{{3, 1}}, {{3, 0}}, {{1, 0}}, {{2, 0}}, {{2, 1, 0}}, {{0, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.ratings));
    Board b;
    bool unlocked = false;
    for (int r : c.ratings) {
      TracingScene* s = b.enter<DrawCapitalA>(2);
      traceCheckpoints(b, kRatedB[r].order);
      ASSERT_TRUE(s->drawingLocked());
      b.wait(1.2);
      unlocked = unlocked || r > 0;
      EXPECT_EQ(b.store().getString("StarRating_CapitalLetter_1"), kRatedB[r].rating);
      EXPECT_EQ(b.store().getString("CapitalLetter_Lock_2"), unlocked ? "1" : "");
      EXPECT_EQ(b.store().getString("CapitalLetter_Lock_1"), "1");
    }
  }
}

TEST(Completion, GlyphVoiceHalfASecondAfterEntry) {
  struct Case {
    int family, glyph;
    const char* voice;
  } cases[] = {{1, 1, "Alpha_vocal_1.mp3"}, {2, 1, "Alpha_vocal_1.mp3"}, {3, 1, "Number_1.mp3"}, {3, 11, "Number_11.mp3"}};
  for (const auto& c : cases) {
    Board b;
    if (c.family == 1) b.enter<DrawCapitalA>(c.glyph);
    if (c.family == 2) b.enter<DrawSmallA>(c.glyph);
    if (c.family == 3) b.enter<Draw1>(c.glyph);
    b.wait(0.45);
    EXPECT_TRUE(b.sounds().empty());
    b.wait(0.1);
    EXPECT_EQ(b.sounds(), (std::vector<std::string>{c.voice}));
  }
}

class Popup : public testing::Test {
 protected:
  // Finishes capital B in order and opens the popup fully.
  TracingScene* finish(int glyph = 2, bool perfect = true, double wait = 1.0) {
    s = b.enter<DrawCapitalA>(glyph);
    std::vector<int> order = range(0, s->checkpointCount() - 1);
    if (!perfect) order.erase(order.begin() + 1);
    traceCheckpoints(b, order);
    b.wait(wait);
    b.clearEvents();
    return s;
  }
  void tapAt(Point p) { b.tapDesign(p); }
  std::string sceneAfterLeaving() {
    b.wait(2.0);
    auto names = b.scenes();
    return names.empty() ? "" : names.back();
  }
  Board b;
  TracingScene* s = nullptr;
};

TEST_F(Popup, EachButtonLeadsWhereItSays) {
  struct Case {
    const char* button;
    int glyph;
    std::string scene;
    int glyphAfter;
  } cases[] = {{"home", 5, "HomeScrean", 5},  {"menu", 5, "LevelScreen", 5}, {"replay", 5, "DrawCapitalA", 5},
               {"prev", 5, "DrawCapitalA", 4}, {"next", 5, "DrawCapitalA", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    finish(c.glyph);
    engine::Sprite* button = std::string(c.button) == "home"     ? s->popupHomeButton()
                             : std::string(c.button) == "menu"   ? s->popupMenuButton()
                             : std::string(c.button) == "replay" ? s->popupReplayButton()
                             : std::string(c.button) == "prev"   ? s->popupPrevButton()
                                                                 : s->popupNextButton();
    tapAt(shownAt(s, button));
    EXPECT_EQ(alphabetCNT, c.glyphAfter) << "changed at the tap";
    EXPECT_FALSE(s->isTouchEnabled());
    EXPECT_EQ(b.sounds(), (std::vector<std::string>{"Other button.mp3"}));
    EXPECT_EQ(button->numberOfRunningActions(), 1u);
    tapAt(shownAt(s, s->popupHomeButton()));  // only the first tap is served
    EXPECT_EQ(b.sounds().size(), 1u);
    b.wait(0.45);
    EXPECT_TRUE(b.scenes().empty());
    EXPECT_EQ(sceneAfterLeaving(), c.scene);
    if (c.scene == "DrawCapitalA") { EXPECT_EQ(b.board()->checkpoints()->at(0), game_test::family("capital").glyph(c.glyphAfter)->points[0]); }
  }
}

TEST_F(Popup, NothingToHitWhileHiddenOrArmed) {
  s = b.enter<DrawCapitalA>(2);
  traceCheckpoints(b, range(0, 9));
  ASSERT_TRUE(s->drawingLocked());
  b.clearEvents();
  const engine::Color3B before = pencilColor;
  // Armed, the 0.4 s before the popup: buttons, pencils and board do nothing.
  b.tapNode(s->homeButton());
  b.tapNode(s->pencilSprites()[3]);
  b.tapNode(s->popupShade());
  EXPECT_TRUE(b.sounds().empty());
  EXPECT_EQ(pencilColor, before);
  EXPECT_TRUE(s->isTouchEnabled());
  b.wait(2.5);
  EXPECT_TRUE(b.scenes().empty());
  EXPECT_EQ(b.screen<DrawCapitalA>(), s);
}

TEST_F(Popup, HiddenPopupLeavesTapsToTheBoard) {
  s = b.enter<DrawCapitalA>(2);
  b.wait(0.6);
  b.clearEvents();
  // Where the popup's buttons will show, the hidden popup takes nothing.
  const engine::Size panel = s->popupBoard()->getContentSize();
  for (auto* button : {s->popupHomeButton(), s->popupMenuButton(), s->popupReplayButton(), s->popupNextButton()}) {
    const Point fromCentre = button->getPosition() - Point{panel.width / 2, panel.height / 2};
    tapAt(Point{512 + fromCentre.x, 384 + fromCentre.y * 1.15f});  // its place once shown
  }
  b.wait(2.0);
  EXPECT_TRUE(b.scenes().empty());
  EXPECT_TRUE(s->isTouchEnabled());
}

TEST_F(Popup, WhileGrowingTheHitPointGoesThroughBothFrames) {
  finish(2, true, 0.65);  // 0.25 s into the 0.5 s grow
  const float scale = s->popupShade()->getScaleX();
  ASSERT_GT(scale, 0.2f);
  ASSERT_LT(scale, 0.8f);
  // The tap that the board-then-shade conversion maps onto the home button's centre.
  const Point c{512, 384};
  const Point inBoard = c + (s->popupHomeButton()->getPosition() - c) * scale;
  tapAt(s->popupBoard()->convertToWorldSpace(inBoard));
  EXPECT_EQ(sceneAfterLeaving(), "HomeScrean");
}

TEST_F(Popup, DimmedAndFirstOrLastGlyphButtonsDoNothing) {
  struct Case {
    int glyph;
    bool perfect;
    bool prevWorks, nextWorks;
  } cases[] = {{1, true, false, true}, {26, true, true, false}, {5, false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.glyph);
    finish(c.glyph, c.perfect);
    if (!c.prevWorks) {
      tapAt(shownAt(s, s->popupPrevButton()));
      EXPECT_TRUE(s->isTouchEnabled());
      EXPECT_TRUE(b.sounds().empty());
    }
    if (!c.nextWorks) {
      EXPECT_EQ(s->popupNextButton()->getOpacity(), 150);
      EXPECT_EQ(s->nextButton()->getOpacity(), 150);
      tapAt(shownAt(s, s->popupNextButton()));
      EXPECT_TRUE(s->isTouchEnabled());
      EXPECT_TRUE(b.sounds().empty());
    }
    EXPECT_EQ(alphabetCNT, c.glyph);
    // The panel outside the buttons and the shade outside the panel do nothing either.
    tapAt(shownAt(s, s->popupStar2()));
    tapAt({20, 20});
    EXPECT_TRUE(s->isTouchEnabled());
    tapAt(shownAt(s, s->popupReplayButton()));
    EXPECT_FALSE(s->isTouchEnabled());
  }
}

TEST_F(Popup, NextStaysDimmedAfterAZeroEvenWhenUnlockedBefore) {
  b.store().setString("CapitalLetter_Lock_4", "1");
  finish(4, false);
  EXPECT_EQ(b.store().getString("StarRating_CapitalLetter_3"), "0");
  tapAt(shownAt(s, s->popupNextButton()));
  EXPECT_TRUE(s->isTouchEnabled());
  EXPECT_EQ(b.store().getString("CapitalLetter_Lock_4"), "1");
  tapAt(shownAt(s, s->popupPrevButton()));
  EXPECT_EQ(alphabetCNT, 3);
}

// The rating's voice line is the one for the rating just stored, also when a previous or next
// tap has moved alphabetCNT on to a neighbour with another rating before the line plays.
TEST_F(Popup, RatingVoiceIsTheJustStoredOneAfterAQuickPrevOrNext) {
  struct Case {
    const char* button;
    bool perfect;
    const char* neighbourKey;
    const char* neighbourRating;
    const char* voice;
    const char* notVoice;
  } cases[] = {
      {"next", true, "StarRating_CapitalLetter_2", "0", "App_vocal_1.mp3", "A AW THAT'S NOT RIGHT .mp3"},
      {"prev", false, "StarRating_CapitalLetter_0", "3", "A AW THAT'S NOT RIGHT .mp3", "App_vocal_1.mp3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    b.store().setString(c.neighbourKey, c.neighbourRating);
    finish(2, c.perfect, 0.9);  // the popup has just grown; its voice line is 0.1 s away
    EXPECT_TRUE(b.sounds().empty());
    tapAt(shownAt(s, std::string(c.button) == "next" ? s->popupNextButton() : s->popupPrevButton()));
    ASSERT_FALSE(s->isTouchEnabled());
    ASSERT_NE(alphabetCNT, 2);
    b.wait(0.3);
    EXPECT_TRUE(b.played(c.voice));
    EXPECT_FALSE(b.played(c.notVoice));
    b.wait(2.0);  // the new board is up
  }
}

TEST_F(Popup, BackKeyLeavesAtOnceWithThePopupUp) {
  finish(2);
  b.back();
  EXPECT_TRUE(b.hasLog("Back key pressed"));
  b.frame();
  EXPECT_TRUE(engine::Director::shared().isInTransition()) << "no 0.5 s wait";
  EXPECT_TRUE(b.sounds().empty());
  EXPECT_EQ(sceneAfterLeaving(), "LevelScreen");
}

}  // namespace
}  // namespace tracing_test
