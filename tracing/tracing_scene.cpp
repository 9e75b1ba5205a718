#include "tracing/tracing_scene.h"

#include <stdlib.h>

#include <cmath>
#include <string>

#include "host/interstitial_pacing.h"
#include "menus/back_key.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/scene/actions.h"
#include "platform/scene/director.h"
#include "platform/store/key_value_store.h"
#include "shell/device_profile.h"
#include "shell/game_globals.h"
#include "shell/game_settings.h"
#include "tracing/family.h"
#include "tracing/stroke_guide.h"
#include "shell/screen_support.h"

using engine::Color3B;
using engine::Color4B;
using engine::Director;
using engine::Point;
using engine::Sprite;

namespace {

constexpr uint8_t kDimmed = 150;
constexpr uint8_t kActiveAbove = 223;
constexpr int kPencils = 12;
constexpr float kFarAway = 100000000.f;

constexpr Color3B kPencilColors[kPencils] = {
    {100, 173, 69}, {205, 220, 57}, {246, 235, 57}, {248, 186, 21}, {248, 153, 29}, {239, 85, 34},
    {236, 51, 35},  {166, 29, 75},  {124, 54, 146}, {70, 46, 144},  {62, 92, 169},  {7, 145, 204},
};

double sx() { return shell::layoutScaleX(); }
double sy() { return shell::layoutScaleY(); }

engine::KeyValueStore& store() { return Director::shared().store(); }

void writeAndFlush(const std::string& key, const std::string& value) {
  store().setString(key, value);
  store().flush();
}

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

TracingScene::TracingScene(const tracing::FamilyDescription& family, SceneFactory sameClassScene)
    : family_(family), sameClassScene_(sameClassScene) {}

TracingScene::~TracingScene() = default;

bool TracingScene::init() {
  if (!Layer::init()) return false;
  runInterstitialPacing();
  setTouchEnabled(true);
  setKeypadEnabled(true);
  writeAndFlush(family_.lockKey(alphabetCNT - 1), "1");
  mainAreaCreate();
  createDummyPoint();
  if (shell::gameSettings().strokeGuide) strokeGuide = tracing::StrokeGuide::attachTo(this);
  createPopup();
  if (alphabetCNT == 1) {
    popupPrevButton->setOpacity(kDimmed);
    prevButton->setOpacity(kDimmed);
  } else if (alphabetCNT == family_.lastGlyph) {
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

void TracingScene::createDummyPoint() {
  checkpoints = engine::PointArray::create(255);
  const tracing::GlyphData* glyph = family_.glyph(alphabetCNT);
  if (!glyph) return;
  for (Point p : glyph->points) checkpoints->append({float(p.x * sx()), float(p.y * sy())});
  for (int g : glyph->gated)
    if (g >= 0 && g < family_.checkpointDoneSize) checkpointDone[g] = true;

  const int n = std::min<int>(int(checkpoints->count()), int(hitOrder.size()));
  for (int i = 0; i < n; ++i) {
    const Point p = checkpoints->at(i);
    checkpointMarker = Sprite::create("close.png");
    checkpointMarker->setScaleX(float(1.2 * sx()));
    checkpointMarker->setScaleY(float(1.2 * sy()));
    checkpointMarker->setPosition(float(p.x + 82 * sx()), float(p.y - 30 * sy()));
    checkpointMarker->setTag(i + 1);
    addChild(checkpointMarker, 0, i + 1);
    checkpointMarker->setVisible(false);
    expectedOrder[i] = i;
    hitOrder[i] = 0;
    ++checkpointCount;
  }
}

void TracingScene::StarRatting() {
  const tracing::GlyphData* glyph = family_.glyph(alphabetCNT);
  if (!glyph) return;
  for (const tracing::Gate& gate : glyph->gates) {
    bool& latch = gate.latch == 0 ? gateOpened : secondGateOpened;
    if (latch) continue;
    bool met = true;
    for (int c : gate.condition) met = met && checkpointDone[c];
    if (!met) continue;
    latch = true;
    for (int r : gate.releases) checkpointDone[r] = false;
    return;  // one call opens at most one gate
  }
}

void TracingScene::onTouchesBegan(const engine::TouchSet& touches) {
  engine::Touch* touch = touches.any();
  if (!touch) return;
  if (strokeGuide) strokeGuide->fingersDown(touches);
  const Point screen = touch->getLocation();
  touchPoint = convertToNodeSpace(screen).value_or(touchPoint);
  if (drawingLocked) {
    popupTap(screen);
    return;
  }
  topBarTap(touchPoint);
  pencilTap(touchPoint);
  checkpointTest(touchPoint, true);
}

void TracingScene::onTouchesMoved(const engine::TouchSet& touches) {
  engine::Touch* touch = touches.any();
  if (!touch) return;
  if (strokeGuide) strokeGuide->fingersMoved();
  touchPoint = convertToNodeSpace(touch->getLocation()).value_or(touchPoint);
  if (drawingLocked) return;
  const Point current = touch->getLocation(), previous = touch->getPreviousLocation();
  const float dx = current.x - previous.x, dy = current.y - previous.y;
  strokeLength = std::sqrt(dx * dx + dy * dy);
  if (strokeLength > 1.0f) {
    if (family_.logsWhilePainting) engine::log("ppppppppppppppppppppp  ==> %f", double(strokeLength));
    paintSegment(current, previous);
  }
  checkpointTest(touchPoint);
}

void TracingScene::onTouchesEnded(const engine::TouchSet& touches) {
  engine::Touch* touch = touches.any();
  if (!touch) return;
  if (strokeGuide) strokeGuide->fingersUp(touches);
  touchPoint = convertToNodeSpace(touch->getLocation()).value_or(touchPoint);
  if (!drawingLocked) checkDraw();
}

void TracingScene::onTouchesCancelled(const engine::TouchSet& touches) {
  if (strokeGuide) strokeGuide->fingersUp(touches);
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
  } else if (nextButton->boundingBox().containsPoint(point) && alphabetCNT <= family_.topBarNextWhileAtMost) {
    ++alphabetCNT;
    pressed = nextButton, target = &TracingScene::replacePlayArea;
  }
  if (!pressed) return false;
  shell::leaveByButton(this, pressed, shell::designBounce(0.75, 0.9, 0.85, 1), target);
  return true;
}

void TracingScene::pencilTap(Point point) {
  for (int i = 0; i < kPencils; ++i) {
    Sprite* pencil = pencilSprites[i];
    if (!pencil->boundingBox().containsPoint(point) || pencil->numberOfRunningActions() != 0) continue;
    tapSound();
    pencil->runAction(shell::designBounce(0.3, 0.4, 0.4, 0.5));
    pencilColor = pencilColors[i];
    brushSprite->setColor(pencilColors[i]);
    colorFillLayer->setColor(pencilColors[i]);
  }
}

void TracingScene::paintSegment(Point current, Point previous) {
  const float fx = float(sx()), fy = float(sy());
  const float baseX = current.x + (-200) * fx - 82 * fx;
  const float baseY = current.y + (-310) * fy - float(i5Height) + 30 * fy;
  const int n = int(strokeLength);
  canvasTexture->begin();
  for (int i = 0; i < n; ++i) {
    const float t = float(i) / strokeLength;
    brushSprite->setPosition(baseX + (previous.x - current.x) * t, baseY + (previous.y - current.y) * t);
    brushSprite->setRotation(float(lrand48() % 360));
    canvasTexture->drawNode(brushSprite.get());
  }
  canvasTexture->end();
}

void TracingScene::checkpointTest(Point point, bool touchBegan) {
  for (int i = 0; i < checkpointCount; ++i) {
    engine::Node* marker = getChildByTag(i + 1);
    if (!marker || checkpointDone[i] || !marker->boundingBox().containsPoint(point)) continue;
    if (touchBegan && !hitsOnTouchBegan(i)) continue;
    checkpointDone[i] = true;
    marker->setPosition(kFarAway, kFarAway);
    hitOrder[hitCount] = i;  // each checkpoint is hit once, so hitCount < checkpointCount <= 20
    ++hitCount;
    StarRatting();
  }
}

// A plain tap must be able to give the dots of i and j; anything longer is to be traced.
bool TracingScene::hitsOnTouchBegan(int checkpoint) const {
  if (family_.hitsOnTouchBegan) return true;
  for (const tracing::CentreLine& stroke : family_.strokesOf(alphabetCNT))
    if (stroke.checkpoints.size() == 1 && stroke.checkpoints.front() == checkpoint) return true;
  return false;
}

void TracingScene::checkDraw() {
  const tracing::GlyphData* glyph = family_.glyph(alphabetCNT);
  if (!glyph || !glyph->completion.isMet(hitCount)) return;
  for (int i = 0; i < checkpointCount; ++i)
    if (hitOrder[i] == expectedOrder[i]) ++inOrderCount;
  engine::log("%d", inOrderCount);
  drawingLocked = true;
  canvasTexture->begin();
  canvasTexture->drawNode(colorFillLayer);
  canvasTexture->end();
  scheduleOnce(&TracingScene::popupShow, 0.4);
}

void TracingScene::StarShow() {
  const tracing::GlyphData* glyph = family_.glyph(alphabetCNT);
  if (!glyph) return;
  const std::optional<int> rating = glyph->stars.ratingFor(inOrderCount);
  if (!rating) return;
  Sprite* stars[] = {popupStar1, popupStar2, popupStar3};
  engine::Texture* filled = *rating > 0 ? Director::shared().textureCache().addImage("StarFill_3.png") : nullptr;
  for (int i = 0; i < *rating; ++i) stars[i]->setTexture(filled);
  writeAndFlush(family_.ratingKey(alphabetCNT - 1), std::to_string(*rating));
}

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

bool TracingScene::isLastGlyph() const { return alphabetCNT >= family_.lastGlyph; }

void TracingScene::fistVocal() {
  Director::shared().audio().playEffect(family_.glyphVoice(alphabetCNT));
}

void TracingScene::lastVocal() {
  const std::string rating = store().getString(family_.ratingKey(ratedGlyph_ - 1));
  const char* file = rating == "0"   ? "A AW THAT'S NOT RIGHT .mp3"
                     : rating == "1" ? "App_vocal_3.mp3"
                     : rating == "2" ? "App_vocal_2.mp3"
                     : rating == "3" ? "App_vocal_1.mp3"
                                     : nullptr;
  if (file) Director::shared().audio().playEffect(file);
}

void TracingScene::tapSound() { Director::shared().audio().playEffect("Other button.mp3"); }

void TracingScene::stopTouch() { setTouchEnabled(false); }
