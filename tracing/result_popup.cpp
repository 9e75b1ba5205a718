// The result popup: built hidden with the board, shown when the glyph is finished (with the
// next glyph's unlock), and its buttons.
#include "tracing/tracing_scene.h"

#include <optional>

#include "platform/scene/actions.h"
#include "shell/game_globals.h"
#include "shell/screen_support.h"
#include "tracing/board_support.h"
#include "tracing/family.h"

using engine::Color4B;
using engine::Point;
using engine::Sprite;
using namespace tracing::board;

void TracingScene::createPopup() {
  drawingLocked = false;
  popupShade = engine::LayerColor::create(Color4B{0, 0, 0, 170});
  addChild(popupShade);
  popupShade->setScale(0);
  if (isiPhone5) popupShade->setPositionY(-float(i5Height));

  popupBoard = Sprite::create("GoodJobPopupBg.png");
  popupBoard->setScaleX(float(sx()));
  popupBoard->setScaleY(float(sy() * 1.15));
  const engine::Size shade = popupShade->getContentSize();
  popupBoard->setPosition(shade.width / 2, shade.height / 2);
  popupShade->addChild(popupBoard);

  const engine::Size board = popupBoard->getContentSize();
  const float w = board.width, h = board.height;
  auto add = [&](const char* file, float x, float y, float scale) {
    Sprite* sprite = Sprite::create(file);
    sprite->setScale(scale);
    sprite->setPosition(x, y);
    popupBoard->addChild(sprite);
    return sprite;
  };
  popupPrevButton = add("Setting_prev.png", w / 2 - 130, h / 2.3f, 0.9f);
  popupReplayButton = add("Reply.png", w / 2, h / 2.3f, 0.9f);
  popupNextButton = add("Setting_next.png", w / 2 + 130, h / 2.3f, 0.9f);
  popupHomeButton = add("main_Home.png", w / 2 - 70, h / 4, 0.9f);
  popupMenuButton = add("Setting_menu.png", w / 2 + 70, h / 4, 0.9f);
  popupStar1 = add("Star_1.png", w / 2 - 80, h / 1.5f, 1);
  popupStar2 = add("Star_1.png", w / 2, h / 1.4f, 1);
  popupStar3 = add("Star_1.png", w / 2 + 80, h / 1.5f, 1);
}

void TracingScene::popupShow() {
  ratedGlyph_ = alphabetCNT;
  StarShow();
  popupShade->runAction(engine::ScaleTo::create(0.5, 1.0f));
  bool unlocked = false;
  if (!isLastGlyph() && store().getString(family_.ratingKey(alphabetCNT - 1)) != "0") {
    writeAndFlush(family_.lockKey(alphabetCNT), "1");
    unlocked = true;
  }
  if (!unlocked) {
    popupNextButton->setOpacity(kDimmed);
    nextButton->setOpacity(kDimmed);
  }
  scheduleOnce(&TracingScene::lastVocal, 0.6);
}

void TracingScene::popupTap(Point screenPoint) {
  // Through the board's frame, then once more through the shade's; a shade at scale 0 gives
  // no point, so nothing is hit before the popup has started to grow.
  const std::optional<Point> inBoard = popupBoard->convertToNodeSpace(screenPoint);
  const std::optional<Point> hit = inBoard ? popupShade->convertToNodeSpace(*inBoard) : std::nullopt;
  if (!hit) return;

  using Target = void (TracingScene::*)();
  Sprite* pressed = nullptr;
  Target target = &TracingScene::replacePlayArea;
  if (popupHomeButton->boundingBox().containsPoint(hit)) {
    pressed = popupHomeButton, target = &TracingScene::replaceHomeScene;
  } else if (popupMenuButton->boundingBox().containsPoint(hit)) {
    pressed = popupMenuButton, target = &TracingScene::replaceLevelScene;
  } else if (popupReplayButton->boundingBox().containsPoint(hit)) {
    pressed = popupReplayButton;
  } else if (popupPrevButton->boundingBox().containsPoint(hit) && alphabetCNT > 1) {
    --alphabetCNT;
    pressed = popupPrevButton;
  } else if (popupNextButton->boundingBox().containsPoint(hit) && !isLastGlyph() &&
             popupNextButton->getOpacity() > kActiveAbove) {
    ++alphabetCNT;
    pressed = popupNextButton;
  }
  if (!pressed) return;
  shell::leaveByButton(this, pressed,
                       engine::Sequence::create(engine::ScaleTo::create(0.2, 0.7f), engine::ScaleTo::create(0.2, 0.8f)),
                       target);
}
