// A robot child traces words on the word board along the letters' own centre lines, moved by
// the word layout, with the finger held where the paint lands (scaled with the letter).
#include <gtest/gtest.h>

#include "platform/store/memory_store.h"
#include "shell/children.h"
#include "shell/parent_settings.h"
#include "shell/screen_registry.h"
#include "shell/word_record.h"
#include "tracing/board.h"
#include "words/word_board.h"

namespace words_test {
namespace {

using engine::Point;
using tracing_test::Board;

words::WordBoard* openWord(Board& b, const std::string& word, const char* model) {
  shell::chooseLetters(b.store(), *shell::handwritingModelNamed(model));
  engine::Scene* scene = words::wordBoardScene(word);
  if (!scene) return nullptr;
  engine::Director::shared().replaceScene(scene);
  b.frame();
  b.frame();
  return b.screen<words::WordBoard>();
}

void traceLetter(Board& b, const words::BoardLetter& letter, bool backwards = false) {
  const float k = float(letter.laid.map.scale);
  std::vector<std::vector<Point>> strokes = letter.strokePoints;
  if (backwards) {
    std::reverse(strokes.begin(), strokes.end());
    for (auto& s : strokes) std::reverse(s.begin(), s.end());
  }
  for (const auto& line : strokes) {
    // Board design coordinates to the layer's points (the small screen class lays out in 480 x 320).
    const float sx = float(shell::layoutScaleX()), sy = float(shell::layoutScaleY());
    auto at = [&](size_t i) {
      const Point p = line[i] + tracing_test::kPaintOffset * k;
      return Point{p.x * sx, p.y * sy};
    };
    b.downDesign(at(0));
    for (size_t i = 1; i < line.size(); ++i) b.moveDesign(at(i));
    b.upDesign(at(line.size() - 1));
  }
}

struct Size {
  int width, height;
};

TEST(WordBoardRobot, TaughtOrderEarnsThreeStarsOnEveryLetterAndTheWord) {
  for (Size size : {Size{1024, 768}, Size{960, 640}}) {
    Board b(size.width, size.height, size.width == 960);
    for (const char* model : {"print", "cursive"}) {
      for (const char* word : {"Sam", "cat", "Ella", "zoo", "Caterpillars"}) {
        SCOPED_TRACE(testing::Message() << word << " " << model << " " << size.width);
        words::WordBoard* board = openWord(b, word, model);
        ASSERT_NE(board, nullptr);
        // Every letter inside the screen class's frame.
        for (const auto& letter : board->letters()) {
          const engine::Rect ink = letter->laid.ink;
          EXPECT_GE(ink.minX() * shell::layoutScaleX(), 0);
          EXPECT_GE(ink.minY() * shell::layoutScaleY(), 0);
          EXPECT_LE(ink.maxX() * shell::layoutScaleX(), screenSize.width);
          EXPECT_LE(ink.maxY() * shell::layoutScaleY(), screenSize.height);
        }
        for (const auto& letter : board->letters()) traceLetter(b, *letter);
        ASSERT_EQ(board->currentLetter(), int(board->letters().size()));
        for (const auto& letter : board->letters()) EXPECT_EQ(letter->stars, 3) << letter->laid.letter;
        EXPECT_EQ(board->wordStars(), 3);
        EXPECT_EQ(shell::readWordRating(b.store(), word).last, 3);
        b.wait(1.2);
      }
    }
  }
}

TEST(WordBoardRobot, BackwardsEarnsNoStarsAndALetterLeftOutLeavesTheWordUnrated) {
  Board b;
  for (const char* model : {"print", "cursive"}) {
    SCOPED_TRACE(model);
    words::WordBoard* board = openWord(b, "cat", model);
    ASSERT_NE(board, nullptr);
    for (const auto& letter : board->letters()) traceLetter(b, *letter, true);
    for (const auto& letter : board->letters()) {
      if (letter->stars) {
        EXPECT_EQ(letter->stars, 0) << letter->laid.letter;
      }
    }
    if (board->wordStars()) {
      EXPECT_EQ(board->wordStars(), 0);
    }

    // The first o left out: the second's strokes do nothing while the first is to be traced.
    board = openWord(b, "zoo", model);
    ASSERT_NE(board, nullptr);
    const int triesBefore = shell::readWordRating(b.store(), "zoo").tries;
    traceLetter(b, *board->letters()[0]);
    traceLetter(b, *board->letters()[2]);
    EXPECT_EQ(board->currentLetter(), 1);
    EXPECT_FALSE(board->wordStars());
    EXPECT_EQ(shell::readWordRating(b.store(), "zoo").tries, triesBefore);
    traceLetter(b, *board->letters()[1]);
    traceLetter(b, *board->letters()[2]);
    // Rated once done. In cursive the skipped strokes crossed the first o's join, where its
    // checkpoints took hits out of turn; in print they touched nothing of it.
    ASSERT_TRUE(board->wordStars().has_value());
    if (std::string_view(model) == "print") {
      EXPECT_EQ(board->wordStars(), 3);
    }
  }
}

TEST(WordBoard, EachLettersCheckpointsAreItsGlyphsTableUnderOneMap) {
  Board b;
  for (const char* model : {"print", "cursive"}) {
    words::WordBoard* board = openWord(b, "Ella", model);
    ASSERT_NE(board, nullptr);
    for (const auto& letter : board->letters()) {
      const shell::GlyphData* glyph = letter->laid.family->glyph(letter->laid.glyph);
      ASSERT_NE(glyph, nullptr);
      const auto& placed = letter->tracker.checkpoints();
      ASSERT_EQ(placed->count(), glyph->points.size());
      for (size_t i = 0; i < glyph->points.size(); ++i) {
        const Point want = letter->laid.map(glyph->points[i]);
        const Point got = placed->at(i);
        EXPECT_NEAR(got.x / shell::layoutScaleX(), want.x, 0.01) << letter->laid.letter << " " << i;
        EXPECT_NEAR(got.y / shell::layoutScaleY(), want.y, 0.01) << letter->laid.letter << " " << i;
      }
      EXPECT_EQ(letter->tracker.checkpointCount(), int(glyph->points.size()));
    }
  }
}

// Done: the popup with the word's stars; its menu button leads to the words grid, or home in a
// build that has none. The word's voice line plays only where the assets have one.
TEST(WordBoard, TheRatedWordsPopupLeadsToTheWordsGridOrHome) {
  Board b;
  b.clearEvents();
  words::WordBoard* board = openWord(b, "Sam", "print");
  ASSERT_NE(board, nullptr);
  b.wait(1);
  const bool hasVoice = !words::WordBoard::voiceFileFor("Sam").empty();
  EXPECT_EQ(b.played("Word_Sam.mp3"), hasVoice);
  for (const auto& letter : board->letters()) traceLetter(b, *letter);
  ASSERT_TRUE(board->drawingLocked());
  b.wait(1.2);
  EXPECT_TRUE(b.played("App_vocal_1.mp3"));
  const auto& popup = board->popup();
  b.tapDesign(popup.popupBoard()->convertToWorldSpace(popup.popupMenuButton()->getPosition()));
  b.wait(2);
  ASSERT_NE(b.scene(), nullptr);
  ASSERT_FALSE(b.scene()->getChildren().empty());
  const std::string_view next = b.scene()->getChildren().front()->typeName();
  EXPECT_EQ(next, shell::sceneOf("WordsScreen") ? "WordsScreen" : "HomeScrean");
}

// The guide shows the letter to trace next: after the first letter, the star travels the second.
TEST(WordBoard, TheStrokeGuideShowsTheNextLetter) {
  Board b;
  words::WordBoard* board = openWord(b, "cat", "print");
  ASSERT_NE(board, nullptr);
  ASSERT_NE(board->strokeGuide(), nullptr);
  traceLetter(b, *board->letters()[0]);
  ASSERT_EQ(board->currentLetter(), 1);
  // Shown when it first shows, or at the idle hint where the letter was done mid-stroke.
  b.wait(tracing::StrokeGuide::kIdleBeforeHint + 0.3);
  tracing::StrokeGuide* guide = board->strokeGuide();
  ASSERT_NE(guide, nullptr);
  ASSERT_TRUE(guide->strokeShown().has_value());
  const Point star = guide->star()->getPosition();
  const engine::Rect ink = board->letters()[1]->laid.ink;
  EXPECT_TRUE(ink.containsPoint(Point{float(star.x / shell::layoutScaleX()), float(star.y / shell::layoutScaleY())}))
      << star.x << " " << star.y;
}

TEST(WordRecord, EachChildKeepsTheirOwnWords) {
  Board b;  // the assets a child's name is checked with
  engine::MemoryStore store;
  const auto ella = shell::addChild(store, "Ella");
  ASSERT_TRUE(ella.child.has_value());
  const int three[] = {3, 3, 3};
  shell::recordWordRating(store, "cat", 3, three);  // the first child
  shell::playAs(store, *ella.child);
  EXPECT_EQ(shell::readWordRating(store, "cat").tries, 0);
  const int one[] = {1, 2, 3};
  shell::recordWordRating(store, "cat", 1, one);
  EXPECT_EQ(shell::readWordRating(store, "cat").best, 1);
  bool ownKey = false;
  for (const auto& [key, value] : store.all())
    ownKey = ownKey || (key == shell::childKeyPrefix(ella.child->id) + "Word_cat_Stars" && value == "1");
  EXPECT_TRUE(ownKey) << testing::PrintToString(store.all());
  shell::playAs(store, shell::children(store).front());
  EXPECT_EQ(shell::readWordRating(store, "cat").best, 3);
}

// A word board is practice like a glyph board: its time and each letter traced count, written
// as the board goes.
TEST(WordBoard, ItsTimeAndLettersCountAsPractice) {
  struct Clock {
    static shell::LocalMoment at() { return {20261230, 17 * 3600}; }
  };
  shell::setWallClockForTests(&Clock::at);
  Board b;
  words::WordBoard* board = openWord(b, "cat", "print");
  ASSERT_NE(board, nullptr);
  b.wait(1.5);  // the fade in is over
  for (const auto& letter : board->letters()) traceLetter(b, *letter);
  b.wait(1.2);
  engine::Director::shared().replaceScene(words::wordBoardScene("zoo"));
  b.wait(0.1);
  const std::vector<shell::PracticeDay> day = shell::practiceDays(b.store(), 20261230, 20261230);
  shell::setWallClockForTests(nullptr);
  ASSERT_EQ(day.size(), 1u);
  EXPECT_EQ(day[0].glyphsCompleted, 3);
  EXPECT_GT(day[0].seconds, 0);
}

TEST(WordBoard, BadWordsGetNoBoard) {
  Board b;
  for (const char* word : {"", "   ", "abcdefghijklm", "ca-t"}) EXPECT_EQ(words::wordBoardScene(word), nullptr) << word;
}

}  // namespace
}  // namespace words_test
