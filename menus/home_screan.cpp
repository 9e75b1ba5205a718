#include "menus/home_screan.h"

#include "host/android_social.h"
#include "host/interstitial_pacing.h"
#include "menus/back_key.h"
#include "menus/level_screen.h"
#include "platform/base/log.h"
#include "platform/scene/actions.h"
#include "platform/scene/director.h"
#include "platform/scene/label.h"
#include "shell/device_profile.h"
#include "shell/game_globals.h"
#include "shell/game_settings.h"
#include "tracing/family.h"
#include "shell/screen_support.h"

namespace {

engine::Point centreOf(const engine::Node* node) {
  const engine::Size s = node->getContentSize();
  return {s.width * 0.5f, s.height * 0.5f};
}

// A cursive letter's picture is drawn at a third of a design unit per pixel; this scale gives
// it about the size of the print buttons' text.
constexpr float kCursiveLetterScale = 1.9f;

engine::Sprite* categoryButton(engine::Node* parent, const char* picture, double x, double y, bool flipped) {
  engine::Sprite* button = engine::Sprite::create(picture);
  button->setFlipX(flipped);
  shell::setDesignScale(button, 0.5, 0.6);
  button->setPosition(shell::designPoint(x, y));
  parent->addChild(button);
  return button;
}

engine::Sprite* categoryButton(engine::Node* parent, const char* picture, const char* text,
                               double x, double y, bool flipped) {
  engine::Sprite* button = categoryButton(parent, picture, x, y, flipped);
  engine::Label* label = engine::Label::create(text, "Arial", 100);
  label->setScale(2.0f);
  label->setPosition(centreOf(button));
  // Colour first: each change re-rasterises, and only the last one needs the outline.
  label->setColor({0, 0, 0});
  label->enableStroke({0, 0, 0}, 5, true);
  button->addChild(label);
  return button;
}

// A letter button of the cursive families: the first letter's picture in place of the text.
engine::Sprite* cursiveButton(engine::Node* parent, const char* picture, const tracing::FamilyDescription& family,
                              double x, double y) {
  engine::Sprite* button = categoryButton(parent, picture, x, y, false);
  engine::Sprite* letter = engine::Sprite::create(family.labelPicture(1));
  letter->setScale(kCursiveLetterScale);
  letter->setPosition(centreOf(button));
  button->addChild(letter);
  return button;
}

bool cursiveLetters() { return shell::gameSettings().letters == shell::GameSettings::Letters::Cursive; }

void addMoreAppsLabel(engine::Sprite* button, const char* text, float yDivisor) {
  const engine::Size s = button->getContentSize();
  engine::Label* label = engine::Label::create(text, "Jokerman-Regular.ttf", 30);
  // The button is scaled for the screen class already; scaling again shrank the text to
  // nothing on small phones.
  label->setScale(1.0f);
  label->setPosition(s.width / 3, s.height / yDivisor);
  label->setColor({0, 0, 0});
  label->enableStroke({0, 0, 0}, 1, true);
  button->addChild(label);
}

}  // namespace

engine::Scene* HomeScrean::scene() { return shell::sceneWith<HomeScrean>(); }

HomeScrean* HomeScrean::create() { return engine::createNode<HomeScrean>(); }

bool HomeScrean::init() {
  if (!Layer::init()) return false;
  setTouchEnabled(true);
  setKeypadEnabled(true);
  runInterstitialPacing();

  backgroundSprite = engine::Sprite::create("bg_img_1.jpg");
  shell::setDesignScale(backgroundSprite, 1.0, isiPhone5 ? 1.19 : 1.0);
  backgroundSprite->setPosition(shell::designPoint(512, 384));
  addChild(backgroundSprite);

  scheduleOnce(&HomeScrean::startingVocal, 0.5);

  starBadge = engine::Sprite::create("Select_A.png");
  shell::setDesignScale(starBadge, 0.26, 0.26);
  const engine::Point badgeAt = shell::designPoint(680, 935);
  starBadge->setPosition(badgeAt.x, badgeAt.y + float(i5Height));
  addChild(starBadge);
  engine::Sprite* badgeStar = engine::Sprite::create("imgStar.png");
  badgeStar->setScale(2.0f);
  badgeStar->setPosition(centreOf(starBadge));
  starBadge->addChild(badgeStar);

  if (cursiveLetters()) {
    capitalButton = cursiveButton(this, "Select_A.png", tracing::cursiveCapitalLetters(), 512, 534);
    smallButton = cursiveButton(this, "Select_B.png", tracing::cursiveSmallLetters(), 262, 234);
  } else {
    capitalButton = categoryButton(this, "Select_A.png", "A", 512, 534, false);
    smallButton = categoryButton(this, "Select_B.png", "a", 262, 234, false);
  }
  numberButton = categoryButton(this, "Select_B.png", "1", 762, 234, true);

  moreAppsButton = engine::Sprite::create("btn5.png");
  moreAppsButton->setFlipX(true);
  shell::setDesignScale(moreAppsButton, 0.65, 0.65);
  moreAppsButton->setPosition(shell::designPoint(140, 685));
  addChild(moreAppsButton);
  addMoreAppsLabel(moreAppsButton, "More", 1.6f);
  addMoreAppsLabel(moreAppsButton, "Apps", 2.5f);

  const double sx = shell::layoutScaleX(), sy = shell::layoutScaleY();
  moreAppsButton->runAction(engine::Repeat::create(
      engine::Sequence::create(engine::ScaleTo::create(0.8, float(0.55 * sx), float(0.55 * sy)),
                               engine::ScaleTo::create(0.8, float(0.65 * sx), float(0.65 * sy))),
      engine::Repeat::kForever));

  if (isiPhone5) setPositionY(getPositionY() + float(i5Height));
  return true;
}

void HomeScrean::storeTouch(const engine::TouchSet& touches) {
  const engine::Touch* touch = touches.any();
  if (!touch) return;
  // A point through a zero-scaled node has no place in this layer; keep the last one.
  if (const auto local = convertToNodeSpace(touch->getLocation())) touchPoint = *local;
}

void HomeScrean::onTouchesBegan(const engine::TouchSet& touches) {
  const engine::Touch* touch = touches.any();
  if (!touch) return;
  const auto local = convertToNodeSpace(touch->getLocation());
  if (!local) return;
  touchPoint = *local;

  if (starBadge->boundingBox().containsPoint(touchPoint)) {
    tapSound();
    starBadge->runAction(shell::designBounce(0.16, 0.16, 0.26, 0.26));
  } else if (capitalButton->boundingBox().containsPoint(touchPoint)) {
    chooseCategory(capitalButton, cursiveLetters() ? 4 : 1);
  } else if (smallButton->boundingBox().containsPoint(touchPoint)) {
    chooseCategory(smallButton, cursiveLetters() ? 5 : 2);
  } else if (numberButton->boundingBox().containsPoint(touchPoint)) {
    chooseCategory(numberButton, 3);
  } else if (moreAppsButton->boundingBox().containsPoint(touchPoint)) {
    tapSound();
    AndroidSocial::shared()->showMoregame();
  }
}

void HomeScrean::chooseCategory(engine::Sprite* button, int category) {
  WhichCatagory = category;
  shell::leaveByButton(this, button, shell::designBounce(0.5, 0.6, 0.6, 0.7), &HomeScrean::replaceLevelScene);
}

void HomeScrean::onTouchesMoved(const engine::TouchSet& touches) { storeTouch(touches); }
void HomeScrean::onTouchesEnded(const engine::TouchSet& touches) { storeTouch(touches); }

void HomeScrean::onBackKey() {
  engine::log("%s", kBackKeyLogLine);
  engine::Director::shared().end();
}

void HomeScrean::replaceLevelScene() { engine::Director::shared().replaceScene(LevelScreen::scene(), 1.0); }
void HomeScrean::startingVocal() { engine::Director::shared().audio().playEffect("StartVocalMain.mp3"); }
void HomeScrean::tapSound() { engine::Director::shared().audio().playEffect("Other button.mp3"); }
void HomeScrean::stopTouch() { setTouchEnabled(false); }
