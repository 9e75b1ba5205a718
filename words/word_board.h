#pragma once
// The word board: a word set out on writing lines (words/word_layout.h), its letters traced in
// order left to right, each judged by its glyph's own checkpoints, gates and rating rule
// (tracing::CheckpointTracker under the letter's map), painted with the glyph board's brush
// inside the letters' shapes, the stroke guide showing the next letter. When the last letter
// is done the word is rated, the lowest of its letters' stars, and kept (shell/word_record.h).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/layer.h"
#include "platform/scene/render_texture.h"
#include "platform/scene/sprite.h"
#include "tracing/checkpoint_tracker.h"
#include "tracing/result_popup.h"
#include "tracing/stroke_guide.h"
#include "tracing/stroke_painter.h"
#include "words/word_layout.h"

namespace words {

// One letter on the board: its tracker, its strokes under its map (for the guide), its pictures.
struct BoardLetter {
  LaidLetter laid;
  engine::Node* markers = nullptr;  // holds the tracker's markers, tagged as on a glyph board
  tracing::CheckpointTracker tracker;
  std::vector<std::vector<engine::Point>> strokePoints;  // board design coordinates
  std::vector<shell::CentreLine> strokes;
  engine::Sprite* outline = nullptr;
  engine::Sprite* arrows = nullptr;
  std::optional<int> stars;  // once it is done
};

class WordBoard : public engine::Layer {
 public:
  static WordBoard* create(std::string word);
  std::string_view typeName() const override { return "WordBoard"; }
  bool init() override;

  void onTouchesBegan(const engine::TouchSet& touches) override;
  void onTouchesMoved(const engine::TouchSet& touches) override;
  void onTouchesEnded(const engine::TouchSet& touches) override;
  void onTouchesCancelled(const engine::TouchSet& touches) override;
  void onBackKey() override;

  const std::string& word() const { return word_; }
  const WordLayout& layout() const { return layout_; }
  const std::vector<std::unique_ptr<BoardLetter>>& letters() const { return letters_; }
  // The letter being traced; the word's length once every letter is done.
  int currentLetter() const { return current_; }
  std::optional<int> wordStars() const { return wordStars_; }
  tracing::StrokeGuide* strokeGuide() const { return guide_; }
  bool drawingLocked() const { return drawingLocked_; }
  engine::Sprite* homeButton() const { return homeButton_; }
  engine::Sprite* menuButton() const { return menuButton_; }
  engine::Sprite* replayButton() const { return replayButton_; }
  const tracing::ResultPopup& popup() const { return popup_; }
  const std::array<engine::Sprite*, 12>& pencilSprites() const { return pencilSprites_; }

  // The board's own voice line for the word ("Word_<word>.mp3"); empty when the assets have none.
  static std::string voiceFileFor(std::string_view word);

  void stopTouch();
  void tapSound();
  void replaceWordsScene();
  void replaceHomeScene();
  void replacePlayArea();

  explicit WordBoard(std::string word) : word_(std::move(word)) {}

 private:
  void buildLetters();
  void drawLines(engine::RenderTexture& mask);
  void attachGuide();
  void letterTest(engine::Point layerPoint, bool touchBegan);
  // Judges the current letter if its rule is met; on a move only once all its checkpoints are hit.
  void checkLetter(bool lifted);
  void fillLetter(const BoardLetter& letter);
  void wordDone();
  void popupShow();
  void lastVocal();
  void sayWord();
  bool topBarTap(engine::Point point);
  void pencilTap(engine::Point point);
  void popupTap(engine::Point screenPoint);

  std::string word_;
  WordLayout layout_;
  std::vector<std::unique_ptr<BoardLetter>> letters_;
  int current_ = 0;
  std::optional<int> wordStars_;
  bool drawingLocked_ = false;
  tracing::StrokePainter painter_;
  tracing::ResultPopup popup_;
  tracing::StrokeGuide* guide_ = nullptr;
  std::array<engine::Sprite*, 12> pencilSprites_{};
  engine::Sprite* homeButton_ = nullptr;
  engine::Sprite* menuButton_ = nullptr;
  engine::Sprite* replayButton_ = nullptr;
  engine::Point touchPoint_{0.f, 0.f};
};

// A new scene with the word's board in the current letters setting; null, logged, for a word
// the game refuses (shell::wordProblem) or the letters in use cannot write.
engine::Scene* wordBoardScene(std::string word);

}  // namespace words
