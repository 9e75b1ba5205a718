#include "menus/level_screen.h"

#include <string>

#include "host/interstitial_pacing.h"
#include "platform/base/log.h"
#include "platform/scene/actions.h"
#include "platform/scene/director.h"
#include "platform/scene/label.h"
#include "shell/back_key.h"
#include "shell/device_profile.h"
#include "shell/game_globals.h"
#include "shell/late_assets.h"
#include "shell/progress_store.h"
#include "shell/screen_registry.h"
#include "shell/screen_support.h"

namespace {

constexpr float kDragThreshold = 15.f;

// The chosen category's family; the capital letters for a category no family has.
const shell::FamilyDescription& chosenFamily() {
  if (const auto* family = shell::familyOfCategory(WhichCatagory)) return *family;
  return shell::families().front();
}

}  // namespace

engine::Scene* LevelScreen::scene() { return shell::sceneWith<LevelScreen>(); }

LevelScreen* LevelScreen::create() { return engine::createNode<LevelScreen>(); }

bool LevelScreen::init() {
  if (!Layer::init()) return false;
  runInterstitialPacing();
  setTouchEnabled(true);
  setKeypadEnabled(true);
  alphabetCNT = 1;

  backgroundSprite = engine::Sprite::create("bg_img_1.jpg");
  shell::setDesignScale(backgroundSprite, 1.0, isiPhone5 ? 1.19 : 1.0);
  backgroundSprite->setPosition(shell::designPoint(512, 384));
  addChild(backgroundSprite);
  if (isiPhone5) setPositionY(float(i5Height));

  backButton = engine::Sprite::create("Setting_prev.png");
  shell::setDesignScale(backButton, 1.0, 1.0);
  backButton->setPosition(shell::designPoint(50, 0).x,
                          float(720 * shell::layoutScaleY()) + float(i5Height));
  addChild(backButton);

  buildGrid();
  return true;
}

void LevelScreen::buildGrid() {
  const double sy = shell::layoutScaleY();
  const float W = screenSize.width, H = screenSize.height;
  const shell::FamilyDescription& family = chosenFamily();
  // A grid that fits the screen stands still; a taller one scrolls in from its top row.
  const bool scrolls = family.gridScrolls;

  const float contentHeight = float(scrolls ? H + 580 * sy : H - 170 * sy);
  const float windowHeight = float(scrolls ? H - 150 * sy : H - 170 * sy);
  gridLayer = engine::LayerColor::create({0, 0, 0, 0}, W, contentHeight);
  scrollView = engine::ScrollView::create({W, windowHeight}, gridLayer);
  scrollView->setDirection(engine::ScrollView::Direction::Vertical);
  scrollView->setBounceable(false);
  // The window's place and the entry scroll follow the layout scale like everything else, so
  // that on the small classes the grid stays below the back button (the same at sy = 1).
  scrollView->setPosition(0, float((scrolls ? 60 : 80) * sy));
  scrollView->setContentOffset({0, 0}, false);
  scrollView->updateInset();
  addChild(scrollView);
  if (scrolls) scrollView->setContentOffsetInDuration({0, float(40 * sy - H)}, 1.0);

  // H is already in screen units: scaling it by sy again (as (H + 580) * sy would) puts the
  // rows below the grid on the small screen classes, where they can never be scrolled to.
  const float y0 = float(82 * sy + H + (scrolls ? 580 : -170) * sy);
  for (int i = 0; i < family.glyphCount; ++i) addCell(i, y0);
}

void LevelScreen::addCell(int i, float y0) {
  const double sx = shell::layoutScaleX(), sy = shell::layoutScaleY();
  const int column = i % 4, row = i / 4 + 1;

  engine::Sprite* cell = engine::Sprite::create("SelectionBtn.png");
  shell::setDesignScale(cell, 0.4, 0.4);
  cell->setTag(i + 1);
  cell->setPosition(float(135 * sx + 250 * column * sx), float(y0 - 190 * row * sy));
  gridLayer->addChild(cell);

  const engine::Size s = cell->getContentSize();
  const float w = s.width, h = s.height;

  if (const shell::NamePattern& pictures = chosenFamily().cellPictures; *pictures.prefix) {
    // Drawn at a third of a design unit per pixel, the picture is about as tall as the text.
    engine::Sprite* glyph = engine::Sprite::create(pictures(i + 1));
    glyph->setPosition(w * 0.5f, h / 1.4f);
    cell->addChild(glyph);
  } else {
    engine::Label* label = engine::Label::create(std::string(chosenFamily().cellLabel(i)), "Arial", 130);
    label->setPosition(w * 0.5f, h / 1.4f);
    // Colour first: each change re-rasterises, and only the last one needs the outline.
    label->setColor({0, 0, 0});
    label->enableStroke({0, 0, 0}, 8, true);
    cell->addChild(label);
  }

  engine::Sprite* strip = engine::Sprite::create("PopUp_Bg.png");
  strip->setScaleX(1.0f);
  strip->setScaleY(0.2f);
  strip->setPosition(w * 0.5f, h * 0.5f);
  cell->addChild(strip);

  const engine::Point starAt[3] = {{w * 0.5f - 100, h / 3}, {w * 0.5f, h * 0.25f}, {w * 0.5f + 100, h / 3}};
  engine::Sprite* stars[3];
  for (int k = 0; k < 3; ++k) {
    stars[k] = engine::Sprite::create("Star_1.png");
    stars[k]->setScale(1.2f);
    stars[k]->setPosition(starAt[k]);
    cell->addChild(stars[k]);
  }

  engine::Sprite* lock = engine::Sprite::create("Lock.png");
  lock->setPosition(w * 0.5f, h * 0.5f);
  cell->addChild(lock);

  const shell::FamilyDescription& family = chosenFamily();
  auto& store = engine::Director::shared().store();
  if (shell::isUnlocked(store, family, i)) lock->setVisible(false);

  const int filled = shell::filledStars(store.getString(family.ratingKey(i)));
  for (int k = 0; k < filled; ++k)
    stars[k]->setTexture(engine::Director::shared().textureCache().addImage("StarFill_3.png"));
}

void LevelScreen::onTouchesBegan(const engine::TouchSet& touches) {
  const engine::Touch* touch = touches.any();
  if (!touch) return;
  const auto local = convertToNodeSpace(touch->getLocation());
  if (!local) return;
  touchPoint = touchBeginPoint = *local;

  if (backButton->boundingBox().containsPoint(touchPoint)) {
    shell::leaveByButton(this, backButton, shell::designBounce(0.9, 0.9, 1.0, 1.0), &LevelScreen::replaceHomeScene);
  }
}

void LevelScreen::onTouchesMoved(const engine::TouchSet& touches) {
  const engine::Touch* touch = touches.any();
  if (!touch) return;
  if (const auto local = convertToNodeSpace(touch->getLocation())) touchPoint = *local;
}

void LevelScreen::onTouchesEnded(const engine::TouchSet& touches) {
  const engine::Touch* touch = touches.any();
  if (!touch) return;
  const engine::Point world = touch->getLocation();
  const auto gridPoint = gridLayer->convertToNodeSpace(world);
  const auto local = convertToNodeSpace(world);
  if (!local) return;
  touchPoint = touchEndPoint = *local;

  const float d = (touchBeginPoint - touchEndPoint).length();
  engine::log("%f", double(d));
  if (!(d < kDragThreshold)) return;

  const shell::FamilyDescription* family = shell::familyOfCategory(WhichCatagory);
  if (!family) return;
  // Cells scrolled out of the window are hidden by its clipping; a tap there must not open them.
  if (!scrollView->viewRectInWorld().containsPoint(world)) return;

  auto& store = engine::Director::shared().store();
  for (int t = 1; t <= family->glyphCount; ++t) {
    engine::Node* cell = gridLayer->getChildByTag(t);
    if (!cell || !cell->boundingBox().containsPoint(gridPoint)) continue;
    if (!shell::isUnlocked(store, *family, t - 1)) continue;

    alphabetCNT = t;
    shell::leaveByButton(this, cell, shell::designBounce(0.3, 0.3, 0.4, 0.4), &LevelScreen::replacePlayArea);
    return;
  }
}

void LevelScreen::onBackKey() {
  engine::log("%s", kBackKeyLogLine);
  replaceHomeScene();
}

void LevelScreen::replaceHomeScene() { shell::replaceSceneWith(shell::kHomeScreen, 1.0); }

void LevelScreen::replacePlayArea() {
  const shell::FamilyDescription* family = shell::familyOfCategory(WhichCatagory);
  if (!family || !family->hasBoard()) return;
  const int n = alphabetCNT;
  shell::whenBoardIn(*family, n, [family] { engine::Director::shared().replaceScene(family->boardScene(), 1.0); });
}

void LevelScreen::tapSound() { engine::Director::shared().audio().playEffect("Other button.mp3"); }
void LevelScreen::stopTouch() { setTouchEnabled(false); }
