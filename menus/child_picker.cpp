#include "menus/child_picker.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/scene/director.h"
#include "platform/store/key_value_store.h"
#include "shell/back_key.h"
#include "shell/device_profile.h"
#include "shell/screen_registry.h"
#include "shell/screen_support.h"

namespace {

constexpr int kColumns = 4;
constexpr double kCellWidth = 240, kCellHeight = 250;
constexpr double kPictureScale = 0.9;  // of the 192-pixel picture, in design units

}  // namespace

engine::Scene* ChildPicker::scene() { return shell::sceneWith<ChildPicker>(); }

ChildPicker* ChildPicker::create() { return engine::createNode<ChildPicker>(); }

bool ChildPicker::init() {
  if (!Layer::init()) return false;
  setTouchEnabled(true);
  setKeypadEnabled(true);
  // Not one of the paced screens: choosing who plays neither counts in the ad pacing nor shows
  // an ad, so a family of several children sees the ads of one child's play.

  backgroundSprite = engine::Sprite::create("bg_img_1.jpg");
  shell::setDesignScale(backgroundSprite, 1.0, isiPhone5 ? 1.19 : 1.0);
  backgroundSprite->setPosition(shell::designPoint(512, 384));
  addChild(backgroundSprite);

  const std::vector<shell::Child> all = shell::children(engine::Director::shared().store());
  const int last = shell::lastChosenChild(engine::Director::shared().store()).id;
  const int count = int(all.size());
  const int rows = (count + kColumns - 1) / kColumns;
  // Centred in the frame, row by row; the last row centred on its own.
  const double top = 384 + (rows - 1) * kCellHeight / 2;
  for (int i = 0; i < count; ++i) {
    const int row = i / kColumns, column = i % kColumns;
    const int inRow = std::min(kColumns, count - row * kColumns);
    const double x = 512 + (column - (inRow - 1) / 2.0) * kCellWidth;
    const double y = top - row * kCellHeight + 24;
    // The child who played last glows a little, so that a returning child finds their place.
    if (all[i].id == last) {
      engine::Sprite* glow = engine::Sprite::create("Child_glow.png");
      shell::setUniformDesignScale(glow, kPictureScale * 1.2);
      glow->setPosition(shell::designPoint(x, y));
      addChild(glow);
      lastChosenGlow = glow;
    }
    engine::Sprite* picture = engine::Sprite::create(shell::childPictureFile(all[i].picture));
    shell::setUniformDesignScale(picture, kPictureScale);
    picture->setPosition(shell::designPoint(x, y));
    addChild(picture);
    engine::Label* name = engine::Label::create(all[i].name, "Arial", 34);
    name->setScale(float(std::min(shell::layoutScaleX(), shell::layoutScaleY())));
    name->setColor({38, 48, 96});
    name->enableStroke({255, 255, 255}, 3, true);
    name->setPosition(shell::designPoint(x, y - 112));
    // A long name is shrunk to its cell rather than running into the next one.
    const float room = float(kCellWidth * shell::layoutScaleX() * 0.95);
    if (name->boundingBox().size.width > room) name->setScale(name->getScaleX() * room / name->boundingBox().size.width);
    addChild(name);
    cards.push_back({all[i], picture, name});
  }

  if (isiPhone5) setPositionY(getPositionY() + float(i5Height));
  return true;
}

void ChildPicker::onTouchesBegan(const engine::TouchSet& touches) {
  const engine::Touch* touch = touches.any();
  if (!touch) return;
  const auto local = convertToNodeSpace(touch->getLocation());
  if (!local) return;
  touchPoint = *local;
  for (const ChildCard& card : cards) {
    if (!card.picture->boundingBox().containsPoint(touchPoint) && !card.name->boundingBox().containsPoint(touchPoint))
      continue;
    shell::playAs(engine::Director::shared().store(), card.child);
    shell::leaveByButton(this, card.picture, shell::uniformBounce(0.8, kPictureScale),
                         &ChildPicker::replaceHomeScene);
    return;
  }
}

void ChildPicker::onBackKey() {
  engine::log("%s", kBackKeyLogLine);
  engine::Director::shared().end();
}

void ChildPicker::replaceHomeScene() { shell::replaceSceneWith(shell::kHomeScreen, 1.0); }
void ChildPicker::tapSound() { engine::Director::shared().audio().playEffect("Other button.mp3"); }
void ChildPicker::stopTouch() { setTouchEnabled(false); }
