#include "menus/home_screan.h"

#include "host/android_social.h"
#include "host/interstitial_pacing.h"
#include "menus/home_layout.h"
#include "platform/base/log.h"
#include "platform/scene/actions.h"
#include "platform/scene/director.h"
#include "platform/scene/label.h"
#include "platform/scene/still_layer.h"
#include "shell/back_key.h"
#include "shell/children.h"
#include "shell/device_profile.h"
#include "shell/family.h"
#include "shell/game_globals.h"
#include "shell/game_settings.h"
#include "shell/parent_settings.h"
#include "shell/screen_registry.h"
#include "shell/screen_support.h"

namespace {

engine::Point centreOf(const engine::Node* node) {
  const engine::Size s = node->getContentSize();
  return {s.width * 0.5f, s.height * 0.5f};
}

// A glyph's picture on a button is drawn at a third of a design unit per pixel; this scale
// gives it about the size of the buttons' text.
constexpr float kLabelPictureScale = 1.9f;

// The child button: the child's 192-pixel picture at about the parents' button's size.
constexpr double kChildButtonScale = 0.5;

// At 30 steps a second an edge of the breathing "More Apps" button moves about half a pixel a
// step on a 1280-pixel-wide screen, a pixel on the widest: the eye cannot tell it from 60, and
// the home screen draws and presents half as often.
constexpr double kPulseStepsPerSecond = 30;

engine::Sprite* categoryButton(engine::Node* parent, const shell::HomeButton& look, const menus::ButtonPlace& place) {
  engine::Sprite* button = engine::Sprite::create(look.picture);
  button->setFlipX(look.flipped);
  shell::setDesignScale(button, 0.5 * place.scale, 0.6 * place.scale);
  button->setPosition(shell::designPoint(place.at.x, place.at.y));
  parent->addChild(button);

  if (*look.labelPicture) {
    engine::Sprite* glyph = engine::Sprite::create(look.labelPicture);
    glyph->setScale(kLabelPictureScale);
    glyph->setPosition(centreOf(button));
    button->addChild(glyph);
    return button;
  }
  engine::Label* label = engine::Label::create(look.label, "Arial", 100);
  label->setScale(2.0f);
  label->setPosition(centreOf(button));
  // Colour first: each change re-rasterises, and only the last one needs the outline.
  label->setColor({0, 0, 0});
  label->enableStroke({0, 0, 0}, 5, true);
  button->addChild(label);
  return button;
}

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

  // Everything but the pulsing button stays put: drawn once, then copied.
  auto* still = engine::StillLayer::create();
  addChild(still);
  backgroundSprite = engine::Sprite::create("bg_img_1.jpg");
  shell::setDesignScale(backgroundSprite, 1.0, isiPhone5 ? 1.19 : 1.0);
  backgroundSprite->setPosition(shell::designPoint(512, 384));
  still->addChild(backgroundSprite);

  scheduleOnce(&HomeScrean::startingVocal, 0.5);

  starBadge = engine::Sprite::create("Select_A.png");
  shell::setDesignScale(starBadge, 0.26, 0.26);
  const engine::Point badgeAt = shell::designPoint(680, 935);
  starBadge->setPosition(badgeAt.x, badgeAt.y + float(i5Height));
  still->addChild(starBadge);
  engine::Sprite* badgeStar = engine::Sprite::create("imgStar.png");
  badgeStar->setScale(2.0f);
  badgeStar->setPosition(centreOf(starBadge));
  starBadge->addChild(badgeStar);

  // The capital and small letters of the handwriting model in use (the run's or the parents'
  // choice), then its numbers and any family every model offers.
  const auto offered = shell::familiesOffered(shell::lettersInUse(engine::Director::shared().store()).id);
  const auto places = menus::homeButtonPlaces(offered.size());
  for (size_t i = 0; i < offered.size(); ++i)
    categoryButtons.push_back({categoryButton(still, offered[i]->homeButton, places[i]), offered[i]->category, places[i].scale});
  capitalButton = buttonAt(0);
  smallButton = buttonAt(1);
  numberButton = buttonAt(2);

  moreAppsButton = engine::Sprite::create("btn5.png");
  moreAppsButton->setFlipX(true);
  shell::setDesignScale(moreAppsButton, 0.65, 0.65);
  moreAppsButton->setPosition(shell::designPoint(140, 685));
  addChild(moreAppsButton);
  addMoreAppsLabel(moreAppsButton, "More", 1.6f);
  addMoreAppsLabel(moreAppsButton, "Apps", 2.5f);

  const double sx = shell::layoutScaleX(), sy = shell::layoutScaleY();
  moreAppsButton->runAction(engine::Paced::create(
      engine::Repeat::create(
          engine::Sequence::create(engine::ScaleTo::create(0.8, float(0.55 * sx), float(0.55 * sy)),
                                   engine::ScaleTo::create(0.8, float(0.65 * sx), float(0.65 * sy))),
          engine::Repeat::kForever),
      kPulseStepsPerSecond));

  parentsButton = engine::Sprite::create("Setting_menu.png");
  parentsButton->setOpacity(150);
  shell::setDesignScale(parentsButton, 0.55, 0.55);
  // Against the layer's shift, so that it stays in the corner on every class.
  parentsButton->setPosition(shell::designPoint(984, 728));
  parentsButton->setPositionY(parentsButton->getPositionY() - float(i5Height));
  still->addChild(parentsButton);

  if (auto& store = engine::Director::shared().store(); shell::children(store).size() >= 2) {
    childButton = engine::Sprite::create(shell::childPictureFile(shell::currentChild(store).picture));
    shell::setUniformDesignScale(childButton, kChildButtonScale);
    childButton->setPosition(shell::designPoint(964, 60));
    still->addChild(childButton);
  }

  wordsButton = engine::Sprite::create("Words_entry.png");
  shell::setDesignScale(wordsButton, menus::kWordsButtonScale, menus::kWordsButtonScale);
  // Against the layer's shift, as the parents' button: it stays under the top edge.
  wordsButton->setPosition(shell::designPoint(menus::kWordsButtonAt.x, menus::kWordsButtonAt.y));
  wordsButton->setPositionY(wordsButton->getPositionY() - float(i5Height));
  still->addChild(wordsButton);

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
    return;
  }
  for (const CategoryButton& choice : categoryButtons) {
    if (!choice.button->boundingBox().containsPoint(touchPoint)) continue;
    chooseCategory(choice);
    return;
  }
  if (moreAppsButton->boundingBox().containsPoint(touchPoint)) {
    tapSound();
    AndroidSocial::shared()->showMoregame();
    return;
  }
  if (parentsButton->boundingBox().containsPoint(touchPoint)) {
    shell::leaveByButton(this, parentsButton, shell::designBounce(0.45, 0.45, 0.55, 0.55), &HomeScrean::replaceParentsGate);
    return;
  }
  if (childButton && childButton->boundingBox().containsPoint(touchPoint)) {
    shell::leaveByButton(this, childButton,
                         shell::uniformBounce(kChildButtonScale * 0.8, kChildButtonScale), &HomeScrean::replaceChildPicker);
    return;
  }
  if (wordsButton->boundingBox().containsPoint(touchPoint)) {
    const double k = menus::kWordsButtonScale;
    shell::leaveByButton(this, wordsButton, shell::designBounce(0.8 * k, 0.8 * k, k, k), &HomeScrean::replaceWordsScreen);
  }
}

engine::Sprite* HomeScrean::buttonAt(size_t place) const {
  return place < categoryButtons.size() ? categoryButtons[place].button : nullptr;
}

void HomeScrean::chooseCategory(const CategoryButton& choice) {
  WhichCatagory = choice.category;
  const double k = choice.scale;
  shell::leaveByButton(this, choice.button, shell::designBounce(0.5 * k, 0.6 * k, 0.6 * k, 0.7 * k),
                       &HomeScrean::replaceLevelScene);
}

void HomeScrean::onTouchesMoved(const engine::TouchSet& touches) { storeTouch(touches); }
void HomeScrean::onTouchesEnded(const engine::TouchSet& touches) { storeTouch(touches); }

void HomeScrean::onBackKey() {
  engine::log("%s", kBackKeyLogLine);
  engine::Director::shared().end();
}

void HomeScrean::replaceLevelScene() { shell::replaceSceneWith(shell::kLevelScreen, 1.0); }
void HomeScrean::replaceParentsGate() { shell::replaceSceneWith(shell::kParentsGate, 0.5); }
void HomeScrean::replaceChildPicker() { shell::replaceSceneWith(shell::kChildPicker, 0.5); }
// As to the level screen: a child's way to a grid of things to trace.
void HomeScrean::replaceWordsScreen() { shell::replaceSceneWith(shell::kWordsScreen, 1.0); }
void HomeScrean::startingVocal() { engine::Director::shared().audio().playEffect("StartVocalMain.mp3"); }
void HomeScrean::tapSound() { engine::Director::shared().audio().playEffect("Other button.mp3"); }
void HomeScrean::stopTouch() { setTouchEnabled(false); }
