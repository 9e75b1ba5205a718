#include "tracing/result_popup.h"

#include <optional>

#include "platform/scene/actions.h"
#include "platform/scene/director.h"
#include "shell/game_globals.h"
#include "tracing/board_support.h"

namespace tracing {

using engine::Point;
using engine::Sprite;
using namespace board;

void ResultPopup::createPopup(engine::Node& board) {
  popupShade_ = engine::LayerColor::create(engine::Color4B{0, 0, 0, 170});
  board.addChild(popupShade_);
  popupShade_->setScale(0);
  if (isiPhone5) popupShade_->setPositionY(-float(i5Height));

  popupBoard_ = Sprite::create("GoodJobPopupBg.png");
  popupBoard_->setScaleX(float(sx()));
  popupBoard_->setScaleY(float(sy() * 1.15));
  const engine::Size shade = popupShade_->getContentSize();
  popupBoard_->setPosition(shade.width / 2, shade.height / 2);
  popupShade_->addChild(popupBoard_);

  const engine::Size panel = popupBoard_->getContentSize();
  const float w = panel.width, h = panel.height;
  auto add = [&](const char* file, float x, float y, float scale) {
    Sprite* sprite = Sprite::create(file);
    sprite->setScale(scale);
    sprite->setPosition(x, y);
    popupBoard_->addChild(sprite);
    return sprite;
  };
  popupPrevButton_ = add("Setting_prev.png", w / 2 - 130, h / 2.3f, 0.9f);
  popupReplayButton_ = add("Reply.png", w / 2, h / 2.3f, 0.9f);
  popupNextButton_ = add("Setting_next.png", w / 2 + 130, h / 2.3f, 0.9f);
  popupHomeButton_ = add("main_Home.png", w / 2 - 70, h / 4, 0.9f);
  popupMenuButton_ = add("Setting_menu.png", w / 2 + 70, h / 4, 0.9f);
  popupStar1_ = add("Star_1.png", w / 2 - 80, h / 1.5f, 1);
  popupStar2_ = add("Star_1.png", w / 2, h / 1.4f, 1);
  popupStar3_ = add("Star_1.png", w / 2 + 80, h / 1.5f, 1);
}

void ResultPopup::dimPrev() { popupPrevButton_->setOpacity(kDimmed); }

void ResultPopup::dimNext() { popupNextButton_->setOpacity(kDimmed); }

void ResultPopup::fillStars(int rating) {
  if (rating <= 0) return;
  Sprite* stars[] = {popupStar1_, popupStar2_, popupStar3_};
  engine::Texture* filled = engine::Director::shared().textureCache().addImage("StarFill_3.png");
  for (int i = 0; i < rating && i < 3; ++i) stars[i]->setTexture(filled);
}

void ResultPopup::open() { popupShade_->runAction(engine::ScaleTo::create(0.5, 1.0f)); }

ResultPopup::Button ResultPopup::buttonAt(Point screenPoint, bool prevAllowed, bool nextAllowed) const {
  // Through the panel's frame, then once more through the shade's; a shade at scale 0 gives
  // no point, so nothing is hit before the popup has started to grow.
  const std::optional<Point> inBoard = popupBoard_->convertToNodeSpace(screenPoint);
  const std::optional<Point> hit = inBoard ? popupShade_->convertToNodeSpace(*inBoard) : std::nullopt;
  if (!hit) return Button::None;
  if (popupHomeButton_->boundingBox().containsPoint(hit)) return Button::Home;
  if (popupMenuButton_->boundingBox().containsPoint(hit)) return Button::Menu;
  if (popupReplayButton_->boundingBox().containsPoint(hit)) return Button::Replay;
  if (popupPrevButton_->boundingBox().containsPoint(hit) && prevAllowed) return Button::Prev;
  if (popupNextButton_->boundingBox().containsPoint(hit) && nextAllowed && popupNextButton_->getOpacity() > kActiveAbove)
    return Button::Next;
  return Button::None;
}

Sprite* ResultPopup::sprite(Button button) const {
  switch (button) {
    case Button::Home: return popupHomeButton_;
    case Button::Menu: return popupMenuButton_;
    case Button::Replay: return popupReplayButton_;
    case Button::Prev: return popupPrevButton_;
    case Button::Next: return popupNextButton_;
    case Button::None: break;
  }
  return nullptr;
}

}  // namespace tracing
