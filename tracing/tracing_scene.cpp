// The board and its layout: building the scene, the top bar, the voice line on entry.
#include "tracing/tracing_scene.h"

#include <string>

#include "host/interstitial_pacing.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/scene/actions.h"
#include "platform/scene/director.h"
#include "platform/store/key_value_store.h"
#include "shell/back_key.h"
#include "shell/device_profile.h"
#include "shell/game_globals.h"
#include "shell/parent_settings.h"
#include "shell/screen_support.h"
#include "tracing/board_support.h"
#include "tracing/family.h"
#include "tracing/stroke_guide.h"

using engine::Color3B;
using engine::Color4B;
using engine::Director;
using engine::Point;
using engine::Sprite;
using namespace tracing::board;

namespace {

// A sprite at a design point with a design scale pair, added to `parent` at z.
Sprite* placeSprite(engine::Node* parent, const std::string& file, double x, double y, double kx,
                    double ky, int z = 0) {
  Sprite* sprite = Sprite::create(file);
  sprite->setPosition(shell::designPoint(x, y));
  shell::setDesignScale(sprite, kx, ky);
  if (parent) parent->addChild(sprite, z);
  return sprite;
}

// A top-bar button: its y gets the unscaled inset on top of the scaled design y.
Sprite* placeButton(engine::Node* parent, const std::string& file, double x, double y) {
  Sprite* button = placeSprite(parent, file, x, y, 0.85, 1);
  button->setPositionY(button->getPositionY() + float(i5Height));
  return button;
}

}  // namespace
TracingScene::TracingScene(const tracing::FamilyDescription& family) : family_(family) {}

TracingScene::~TracingScene() = default;

bool TracingScene::init() {
  if (!Layer::init()) return false;
  runInterstitialPacing();
  setTouchEnabled(true);
  setKeypadEnabled(true);
  writeAndFlush(family_.lockKey(alphabetCNT - 1), "1");
  mainAreaCreate();
  createDummyPoint();
  if (shell::parentSettingOn(store(), shell::ParentSetting::StrokeGuide)) strokeGuide = tracing::StrokeGuide::attachTo(this);
  createPopup();
  if (alphabetCNT == 1) {
    popupPrevButton->setOpacity(kDimmed);
    prevButton->setOpacity(kDimmed);
  } else if (alphabetCNT == family_.glyphCount) {
    popupNextButton->setOpacity(kDimmed);
    nextButton->setOpacity(kDimmed);
  }
  scheduleOnce(&TracingScene::fistVocal, 0.5);
  if (isiPhone5) setPositionY(getPositionY() + float(i5Height));
  return true;
}

void TracingScene::mainAreaCreate() {
  const double kx = family_.glyphScaleX, ky = family_.glyphScaleY;

  backgroundSprite = placeSprite(this, "bg_img_1.jpg", 512, 384, 1, 1);
  boardSprite = placeSprite(this, "Coman_Board.png", 512, 482, 1, 1.3);
  arrowSprite = placeSprite(this, family_.arrowPicture(alphabetCNT), 512, 482, kx, ky);
  boardCutSprite = placeSprite(nullptr, "Coman_BoardCut.png", 512, 475, 0.8, 0.55);

  canvasTexture = engine::RenderTexture::create(int(475 * sx()), int(420 * sy()));
  canvasTexture->setPosition(shell::designPoint(512, 475));
  addChild(canvasTexture.get(), 0);

  colorFillLayer = engine::LayerColor::create(Color4B{0, 0, 0, 255});
  addChild(colorFillLayer, -10);
  colorFillLayer->setColor(pencilColor);

  brushSprite = Sprite::create("ph2_fire3.png");
  brushSprite->setScale(float(3 * (sx() + sy()) / 2));
  brushSprite->setColor(pencilColor);
  brushSprite->setBlendFunc(engine::BlendFunc{engine::gl::ONE, engine::gl::ONE_MINUS_SRC_ALPHA});
  brushSprite->setPosition(screenSize.width / 2 + 5000, screenSize.height / 2);
  addChild(brushSprite.get(), -1);

  glyphFillSprite = placeSprite(nullptr, family_.fillPicture(alphabetCNT), 512, 482, kx, ky);
  glyphFillSprite->setBlendFunc(engine::BlendFunc{engine::gl::ZERO, engine::gl::ONE_MINUS_SRC_ALPHA});

  // The board cut with the glyph's fill punched out: drawn once, shown as one texture.
  auto* mask = engine::RenderTexture::create(int(screenSize.width), int(screenSize.height + 2 * i5Height));
  mask->setPosition(screenSize.width / 2, screenSize.height / 2 + float(i5Height));
  addChild(mask, 0);
  mask->begin();
  mask->drawNode(boardCutSprite);
  mask->drawNode(glyphFillSprite.get());
  mask->end();

  glyphSprite = placeSprite(this, family_.outlinePicture(alphabetCNT), 512, 482, kx, ky);

  auto* palette = engine::LayerColor::create(Color4B{255, 255, 255, 150}, screenSize.width, float(190 * sy()));
  addChild(palette, 0);

  for (int i = 0; i < kPencils; ++i) pencilColors[i] = kPencilColors[i];
  for (int i = 0; i < kPencils; ++i) {
    pencilSprites[i] = placeSprite(this, "mainPencil.png", 70 + 80 * i, 70, 0.4, 0.5);
    pencilSprites[i]->setColor(pencilColors[i]);
  }

  homeButton = placeButton(this, "main_Home.png", 50, 720);
  menuButton = placeButton(this, "Setting_menu.png", 150, 720);
  replayButton = placeButton(this, "Reply.png", 50, 620);
  prevButton = placeButton(this, "Setting_prev.png", 870, 720);
  nextButton = placeButton(this, "Setting_next.png", 970, 720);
  boardCutSprite = nullptr;
}

void TracingScene::onBackKey() {
  engine::log("%s", kBackKeyLogLine);
  replaceLevelScene();
}

bool TracingScene::topBarTap(Point point) {
  using Target = void (TracingScene::*)();
  Sprite* pressed = nullptr;
  Target target = nullptr;
  if (homeButton->boundingBox().containsPoint(point)) {
    pressed = homeButton, target = &TracingScene::replaceHomeScene;
  } else if (menuButton->boundingBox().containsPoint(point)) {
    pressed = menuButton, target = &TracingScene::replaceLevelScene;
  } else if (replayButton->boundingBox().containsPoint(point)) {
    pressed = replayButton, target = &TracingScene::replacePlayArea;
  } else if (prevButton->boundingBox().containsPoint(point) && alphabetCNT >= 2) {
    --alphabetCNT;
    pressed = prevButton, target = &TracingScene::replacePlayArea;
  } else if (nextButton->boundingBox().containsPoint(point) && alphabetCNT <= family_.glyphCount - 1) {
    ++alphabetCNT;
    pressed = nextButton, target = &TracingScene::replacePlayArea;
  }
  if (!pressed) return false;
  shell::leaveByButton(this, pressed, shell::designBounce(0.75, 0.9, 0.85, 1), target);
  return true;
}

bool TracingScene::isLastGlyph() const { return alphabetCNT >= family_.glyphCount; }

void TracingScene::fistVocal() {
  Director::shared().audio().playEffect(family_.glyphVoice(alphabetCNT));
}

void TracingScene::tapSound() { Director::shared().audio().playEffect("Other button.mp3"); }

void TracingScene::stopTouch() { setTouchEnabled(false); }
