#pragma once
// The result popup's nodes: the shade, the panel, its five buttons and three stars. Built hidden
// with the board; the board opens it, fills its stars and asks which button a tap landed on.
#include "platform/base/geometry.h"
#include "platform/scene/layer.h"
#include "platform/scene/sprite.h"

namespace tracing {

class ResultPopup {
 public:
  enum class Button { None, Home, Menu, Replay, Prev, Next };

  // Adds the popup, hidden, to the board.
  void createPopup(engine::Node& board);
  void dimPrev();
  void dimNext();
  // Fills the first `rating` stars.
  void fillStars(int rating);
  // Grows the popup from nothing to full size.
  void open();
  // The button a tap at a GL point lands on, tried in their order; previous and next only where
  // allowed, and next only while it is not dimmed. None before the popup has started to grow.
  Button buttonAt(engine::Point screenPoint, bool prevAllowed, bool nextAllowed) const;
  engine::Sprite* sprite(Button button) const;

  engine::LayerColor* popupShade() const { return popupShade_; }
  engine::Sprite* popupBoard() const { return popupBoard_; }
  engine::Sprite* popupPrevButton() const { return popupPrevButton_; }
  engine::Sprite* popupNextButton() const { return popupNextButton_; }
  engine::Sprite* popupReplayButton() const { return popupReplayButton_; }
  engine::Sprite* popupHomeButton() const { return popupHomeButton_; }
  engine::Sprite* popupMenuButton() const { return popupMenuButton_; }
  engine::Sprite* popupStar1() const { return popupStar1_; }
  engine::Sprite* popupStar2() const { return popupStar2_; }
  engine::Sprite* popupStar3() const { return popupStar3_; }

 private:
  engine::LayerColor* popupShade_ = nullptr;
  engine::Sprite* popupBoard_ = nullptr;
  engine::Sprite* popupPrevButton_ = nullptr;
  engine::Sprite* popupNextButton_ = nullptr;
  engine::Sprite* popupReplayButton_ = nullptr;
  engine::Sprite* popupHomeButton_ = nullptr;
  engine::Sprite* popupMenuButton_ = nullptr;
  engine::Sprite* popupStar1_ = nullptr;
  engine::Sprite* popupStar2_ = nullptr;
  engine::Sprite* popupStar3_ = nullptr;
};

}  // namespace tracing
