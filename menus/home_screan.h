#pragma once
// The home screen: a category button per family the family table offers, the more-games
// button and the star badge.
#include <vector>

#include "platform/base/geometry.h"
#include "platform/scene/layer.h"
#include "platform/scene/sprite.h"

class HomeScrean : public engine::Layer {
 public:
  static engine::Scene* scene();
  static HomeScrean* create();
  std::string_view typeName() const override { return "HomeScrean"; }

  bool init() override;
  void onTouchesBegan(const engine::TouchSet& touches) override;
  void onTouchesMoved(const engine::TouchSet& touches) override;
  void onTouchesEnded(const engine::TouchSet& touches) override;
  void onBackKey() override;
  bool backKeyEndsGame() const override { return true; }

  void replaceLevelScene();
  void replaceParentsGate();
  void replaceChildPicker();
  void replaceWordsScreen();
  void startingVocal();
  void tapSound();
  void stopTouch();

  engine::Sprite* moreAppsButton = nullptr;
  engine::Sprite* starBadge = nullptr;
  engine::Sprite* backgroundSprite = nullptr;
  struct CategoryButton {
    engine::Sprite* button;
    int category;  // the WhichCatagory value it sets
    float scale;   // its layout's, on top of the button's own
  };
  // In the order the screen offers them (shell::familiesOffered), which is also the order of
  // the hit test.
  std::vector<CategoryButton> categoryButtons;
  // The first three buttons: the capital and small letters of the model in use, and its numbers.
  engine::Sprite* capitalButton = nullptr;
  engine::Sprite* smallButton = nullptr;
  engine::Sprite* numberButton = nullptr;
  engine::Point touchPoint;
  // The small, quiet way to the parents' gate, in the top-right corner no other button uses.
  engine::Sprite* parentsButton = nullptr;
  // With two or more children: the one who plays, small in the bottom-right corner; a tap goes
  // back to the children's pictures. None with one child.
  engine::Sprite* childButton = nullptr;
  // The way to the words grid: a picture of a word on writing lines, top right between the
  // clouds, clear of every other button on every class.
  engine::Sprite* wordsButton = nullptr;

 private:
  void storeTouch(const engine::TouchSet& touches);
  void chooseCategory(const CategoryButton& choice);
  engine::Sprite* buttonAt(size_t place) const;
};
