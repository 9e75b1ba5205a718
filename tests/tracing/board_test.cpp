// The board: entry, layout, top-bar buttons and the back key.
#include <gtest/gtest.h>

#include "board.h"

namespace tracing_test {
namespace {

TracingScene* enterFamily(Board& b, int family, int glyph) {
  if (family == 1) return b.enter<DrawCapitalA>(glyph);
  if (family == 2) return b.enter<DrawSmallA>(glyph);
  return b.enter<Draw1>(glyph);
}

TEST(Board, EntryWritesTheGlyphsOwnLockAndFlushes) {
  struct Case {
    int family, glyph;
    const char* key;
    const char* name;
  } cases[] = {{1, 3, "CapitalLetter_Lock_2", "DrawCapitalA"},
               {2, 26, "SmallLetter_Lock_25", "DrawSmallA"},
               {3, 11, "NumberLetter_Lock_10", "Draw1"}};
  for (const auto& c : cases) {
    Board b;
    b.store().setString(c.key, "1");
    b.clearEvents();
    TracingScene* s = enterFamily(b, c.family, c.glyph);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->typeName(), c.name);
    EXPECT_EQ(b.storeWrites(), (std::vector<std::pair<std::string, std::string>>{{c.key, "1"}}));
    EXPECT_EQ(b.count("flush"), 1u);
    EXPECT_EQ(b.scenes(), (std::vector<std::string>{c.name}));
  }
}

TEST(Board, LayoutOrderAndMask) {
  Board b;
  TracingScene* s = b.enter<DrawSmallA>(4);
  EXPECT_EQ(s->colorFillLayer()->getZOrder(), -10);
  EXPECT_EQ(s->brushSprite()->getZOrder(), -1);
  EXPECT_EQ(s->canvasTexture()->getContentSize().width, 475);
  EXPECT_EQ(s->canvasTexture()->getContentSize().height, 420);
  EXPECT_EQ(s->canvasTexture()->getPosition(), (Point{512, 475}));
  EXPECT_FLOAT_EQ(s->glyphSprite()->getScaleX(), 1.2f);
  EXPECT_EQ(s->glyphSprite()->getParent(), s);
  EXPECT_EQ(s->glyphFillSprite()->getParent(), nullptr) << "the fill only cuts the mask";
  EXPECT_EQ(s->glyphFillSprite()->getBlendFunc().src, engine::gl::ZERO);
  EXPECT_EQ(s->brushSprite()->getBlendFunc().src, engine::gl::ONE);
  EXPECT_FLOAT_EQ(s->brushSprite()->getScaleX(), 3.f);
  EXPECT_EQ(s->pencilSprites()[11]->getPosition(), (Point{950, 70}));
  EXPECT_EQ(s->pencilColors()[0], (engine::Color3B{100, 173, 69}));
  EXPECT_EQ(s->nextButton()->getPosition(), (Point{970, 720}));
  // The popup is the last child and draws above everything.
  EXPECT_EQ(s->getChildren().back().get(), s->popupShade());
  EXPECT_EQ(s->popupShade()->getScaleX(), 0.f);
  // Children tagged 1..n are exactly the markers.
  int tagged = 0;
  for (const auto& child : s->getChildren()) tagged += child->getTag() != engine::Node::kInvalidTag;
  EXPECT_EQ(tagged, s->checkpointCount());
}

TEST(Board, DimmedButtonsAtTheFirstAndLastGlyph) {
  struct Case {
    int family, glyph;
    bool prevDim, nextDim;
  } cases[] = {{1, 1, true, false}, {1, 26, false, true}, {2, 26, false, true},
               {3, 11, false, true}, {3, 10, false, false}, {2, 13, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.family << "/" << c.glyph);
    Board b;
    TracingScene* s = enterFamily(b, c.family, c.glyph);
    EXPECT_EQ(s->prevButton()->getOpacity(), c.prevDim ? 150 : 255);
    EXPECT_EQ(s->popupPrevButton()->getOpacity(), c.prevDim ? 150 : 255);
    EXPECT_EQ(s->nextButton()->getOpacity(), c.nextDim ? 150 : 255);
    EXPECT_EQ(s->popupNextButton()->getOpacity(), c.nextDim ? 150 : 255);
    engine::Sprite* dimmed = c.prevDim ? s->prevButton() : c.nextDim ? s->nextButton() : nullptr;
    if (!dimmed) continue;
    b.tapNode(dimmed);
    EXPECT_TRUE(b.sounds().empty());
    EXPECT_EQ(dimmed->numberOfRunningActions(), 0u);
    EXPECT_EQ(alphabetCNT, c.glyph);
    EXPECT_TRUE(s->isTouchEnabled());
  }
}

TEST(Board, TopBarButtonsLeaveAfterHalfASecond) {
  struct Case {
    const char* button;
    int glyph;
    std::string scene;
    int glyphAfter;
  } cases[] = {{"home", 5, "HomeScrean", 5}, {"menu", 5, "LevelScreen", 1}, {"replay", 5, "Draw1", 5},
               {"prev", 5, "Draw1", 4},      {"next", 5, "Draw1", 6},        {"next", 10, "Draw1", 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " " << c.glyph);
    Board b;
    TracingScene* s = b.enter<Draw1>(c.glyph);
    b.clearEvents();
    const std::string name = c.button;
    engine::Sprite* button = name == "home"     ? s->homeButton()
                             : name == "menu"   ? s->menuButton()
                             : name == "replay" ? s->replayButton()
                             : name == "prev"   ? s->prevButton()
                                                : s->nextButton();
    b.tapNode(button);
    EXPECT_FALSE(s->isTouchEnabled());
    EXPECT_EQ(b.sounds(), (std::vector<std::string>{"Other button.mp3"}));
    b.wait(0.2);
    EXPECT_NEAR(button->getScaleX(), 0.75f, 0.02f);
    b.tapNode(s->homeButton());  // ignored: touch is off
    b.wait(0.25);
    EXPECT_TRUE(b.scenes().empty());
    b.wait(2.0);
    ASSERT_FALSE(b.scenes().empty());
    EXPECT_EQ(b.scenes().back(), c.scene);
    EXPECT_EQ(alphabetCNT, c.glyphAfter);
    if (c.scene == "Draw1") { EXPECT_EQ(b.store().getString("NumberLetter_Lock_" + std::to_string(c.glyphAfter - 1)), "1"); }
  }
}

// A finger held from the old board, or put down during the fade, is not the new board's: when
// it moves over the checkpoints and lifts, nothing is painted or hit. The next touch works.
TEST(Board, AFingerDownBeforeTheBoardRanNeitherPaintsNorHits) {
  for (bool downDuringFade : {false, true}) {
    SCOPED_TRACE(downDuringFade ? "down during the fade" : "held from the old board");
    Board b;
    TracingScene* old = b.enter<DrawCapitalA>(2);
    if (downDuringFade) {
      b.tapNode(old->replayButton());
      b.wait(0.5 + 0.7);
      ASSERT_TRUE(engine::Director::shared().isInTransition());
      b.downAt(b.marker(0));
    } else {
      b.downAt(Board::centreOf(old->replayButton()));
    }
    b.wait(2.0);
    TracingScene* s = b.board();
    ASSERT_NE(s, old);
    ASSERT_FALSE(engine::Director::shared().isInTransition());
    for (int i = 0; i < 3; ++i) b.moveTo(b.marker(i));
    b.upAt(b.marker(2));
    EXPECT_EQ(s->hitCount(), 0);
    EXPECT_EQ(s->strokeLength(), 0.f) << "no move was handled, so nothing was painted";
    b.poke(b.marker(0));
    EXPECT_EQ(b.hits(), (std::vector<int>{0}));
  }
}

TEST(Board, BackKeyGoesToTheLevelScreenAtOnce) {
  Board b;
  TracingScene* s = b.enter<DrawSmallA>(7);
  b.clearEvents();
  b.back();
  EXPECT_TRUE(b.hasLog("Back key pressed"));
  EXPECT_TRUE(b.sounds().empty());
  EXPECT_TRUE(s->isTouchEnabled());
  b.wait(1.1);
  ASSERT_FALSE(b.scenes().empty());
  EXPECT_EQ(b.scenes().back(), "LevelScreen");
}

// A tall phone: the layer is lifted by the inset, the shade put back on the screen's origin, and
// a stamp still lands 7.5 left of and 15 below the finger on the board.
TEST(Board, WideProfileLiftsTheLayerAndKeepsTheStampUnderTheFinger) {
  Board b(640, 1136);
  ASSERT_TRUE(isiPhone5);
  ASSERT_EQ(i5Height, 44);
  TracingScene* s = b.enter<DrawCapitalA>(3);
  EXPECT_EQ(s->getPositionY(), 44);
  EXPECT_EQ(s->popupShade()->getPositionY(), -44);
  const float sx = float(shell::layoutScaleX()), sy = float(shell::layoutScaleY());
  EXPECT_EQ(s->homeButton()->getPositionY(), 720 * sy + 44);
  const Point finger{200, 200};  // layer space
  b.downAt(finger);
  b.moveTo(finger + Point{1.5f, 0});  // one stamp, at the current location
  const Point stamp = s->brushSprite()->getPosition();
  const Point canvasOrigin = s->canvasTexture()->getPosition() -
                             Point{s->canvasTexture()->getContentSize().width / 2, s->canvasTexture()->getContentSize().height / 2};
  EXPECT_NEAR(canvasOrigin.x + stamp.x, finger.x + 1.5f - 7.5f * sx, 1.0f);
  EXPECT_NEAR(canvasOrigin.y + stamp.y, finger.y - 15 * sy, 1.0f);
}

}  // namespace
}  // namespace tracing_test
