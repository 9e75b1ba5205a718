#pragma once
// The words grid: the child's own name, the first words and the grown-ups' words for this
// child, each in a cell with its best stars, in a scrolling four-column grid like the level
// screen's. A tap opens the word's board; a drag scrolls; the back button and the back key
// return home.
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/scene/layer.h"
#include "platform/scene/scroll_view.h"
#include "platform/scene/sprite.h"
#include "shell/word_list.h"

class WordsScreen : public engine::Layer {
 public:
  static engine::Scene* scene();
  static WordsScreen* create();
  std::string_view typeName() const override { return "WordsScreen"; }

  bool init() override;
  void onTouchesBegan(const engine::TouchSet& touches) override;
  void onTouchesMoved(const engine::TouchSet& touches) override;
  void onTouchesEnded(const engine::TouchSet& touches) override;
  void onBackKey() override;

  void replaceHomeScene();
  void replaceWordBoard();
  void tapSound();
  void stopTouch();

  struct WordCell {
    shell::ListedWord word;
    engine::Sprite* cell;
    engine::Sprite* stars[3];
    int filled;  // stars shown filled
  };

  engine::Sprite* backgroundSprite = nullptr;
  engine::Sprite* backButton = nullptr;
  engine::LayerColor* gridLayer = nullptr;
  engine::ScrollView* scrollView = nullptr;
  std::vector<WordCell> cells;  // in the list's order, the name first
  std::string chosenWord;       // the word whose board opens
  engine::Point touchBeginPoint;
  engine::Point touchEndPoint;
  engine::Point touchPoint;

 private:
  void buildGrid();
  void addCell(size_t index, const shell::ListedWord& word, float top);
};
