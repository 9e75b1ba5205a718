#pragma once
// The grown-ups' page of the playing child's words, behind the gate (opened from the parents'
// corner): every word of the child's list with its stars and tries, the name first, in a
// scrolling page; the grown-ups add words of their own (up to 20, typed on the on-screen
// keyboard, refused there with the reason) and remove them. The back button returns to the
// corner, the back key home.
#include <memory>

#include "grownups/name_keyboard.h"
#include "grownups/words_progress.h"
#include "platform/scene/label.h"
#include "platform/scene/layer.h"
#include "platform/scene/scroll_view.h"
#include "platform/scene/sprite.h"

class WordsCorner : public engine::Layer {
 public:
  static engine::Scene* scene();
  static WordsCorner* create();
  std::string_view typeName() const override { return "WordsCorner"; }

  bool init() override;
  void onTouchesBegan(const engine::TouchSet& touches) override;
  void onTouchesEnded(const engine::TouchSet& touches) override;
  void onBackKey() override;

  void replaceHomeScene();
  void replaceCornerScene();
  void tapSound();
  void stopTouch();

  engine::Sprite* backButton = nullptr;
  engine::Node* addButton = nullptr;
  engine::Label* message = nullptr;  // what the last change did, or why it was refused
  engine::ScrollView* scrollView = nullptr;
  WordsSection section{};
  std::unique_ptr<NameKeyboard> keyboard;  // while a word is typed

 private:
  void buildSection();
  void typed();

  engine::Node* frame_ = nullptr;
  engine::Node* page_ = nullptr;
  engine::Point touchBegin_;
  bool touchOnPage_ = false;
};
