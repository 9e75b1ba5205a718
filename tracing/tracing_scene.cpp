// The board: its layout, where a touch goes, completion and rating, the popup's show and taps,
// and where the board leads.
#include "tracing/tracing_scene.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "host/interstitial_pacing.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/scene/actions.h"
#include "platform/scene/director.h"
#include "platform/scene/still_layer.h"
#include "shell/back_key.h"
#include "shell/device_profile.h"
#include "shell/family.h"
#include "shell/game_globals.h"
#include "shell/late_assets.h"
#include "shell/parent_settings.h"
#include "shell/practice_record.h"
#include "shell/screen_registry.h"
#include "shell/screen_support.h"
#include "tracing/board_support.h"
#include "tracing/writing_lines_drawing.h"

using engine::Color4B;
using engine::Director;
using engine::Point;
using engine::Sprite;
using tracing::ResultPopup;
using namespace tracing::board;

namespace {

constexpr double kFade = 1.0;
// Where the glyph sits on the board's lines: the paint's area, so that all of it can be painted.
const engine::Rect kLinesArea{274.5f, 265.f, 475.f, 420.f};
// Where a glyph's pictures are centred on its own board.
constexpr double kPictureX = 512, kPictureY = 482;

// The family whose board is `boardClass`; the family table names each class once.
const tracing::FamilyDescription& familyWithBoard(std::string_view boardClass) {
  for (const auto& family : shell::families())
    if (family.boardClass && boardClass == family.boardClass) return family;
  std::abort();  // a board class the family table does not name cannot be built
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
  if (shell::parentSettingOn(store(), shell::ParentSetting::WritingLines)) layOnLines();
  mainAreaCreate();
  createDummyPoint();
  if (shell::parentSettingOn(store(), shell::ParentSetting::StrokeGuide))
    strokeGuide_ = tracing::StrokeGuide::attachTo(
        *this, lines_ ? tracing::GlyphCentreLines(strokes_) : family_.strokesOf(alphabetCNT), tracker_);
  createPopup();
  if (alphabetCNT == 1) {
    popup_.dimPrev();
    prevButton_->setOpacity(kDimmed);
  } else if (alphabetCNT == family_.glyphCount) {
    popup_.dimNext();
    nextButton_->setOpacity(kDimmed);
  }
  scheduleOnce(&TracingScene::fistVocal, 0.5);
  if (isiPhone5) setPositionY(getPositionY() + float(i5Height));
  return true;
}

// The visit starts once the fade in is over (the board before it ends halfway through the fade).
void TracingScene::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  visit_.begin(shell::wallClockNow(), Director::shared().elapsedTime());
}

void TracingScene::onExit() {
  // With no scene to follow, the director is dropping everything (a player's or a test's end):
  // as when the process is killed, the visit's tail is not written.
  if (Director::shared().runningScene()) visit_.end(store(), Director::shared().elapsedTime());
  Layer::onExit();
}

// ---- The layout

void TracingScene::layOnLines() {
  const std::string_view label = family_.cellLabel(alphabetCNT - 1);
  const tracing::lines::GlyphToLay glyph{label.size() == 1 ? label[0] : char(0), &family_, alphabetCNT};
  // Set out as a word of this one glyph is; a glyph that does not know its place on the lines
  // stays as its board has always shown it.
  lines_ = tracing::lines::layoutGlyphs(std::span(&glyph, 1), kLinesArea);
  if (!lines_) return;
  const tracing::lines::LetterMap& map = lines_->letters.front().map;
  const tracing::GlyphCentreLines strokes = family_.strokesOf(alphabetCNT);
  for (const shell::CentreLine& stroke : strokes) {
    std::vector<Point> points;
    for (Point p : stroke.points) points.push_back(map(p));
    strokePoints_.push_back(std::move(points));
  }
  for (size_t i = 0; i < strokes.size(); ++i) strokes_.push_back({strokePoints_[i], strokes[i].checkpoints});
}

Sprite* TracingScene::placeGlyphPicture(engine::Node* parent, const std::string& file) const {
  const double kx = family_.glyphScaleX, ky = family_.glyphScaleY;
  if (!lines_) return placeSprite(parent, file, kPictureX, kPictureY, kx, ky);
  const tracing::lines::LetterMap& map = lines_->letters.front().map;
  const Point at = map({float(kPictureX), float(kPictureY)});
  return placeSprite(parent, file, at.x, at.y, kx * map.scale, ky * map.scale);
}

// The lines across the paint's area, drawn into the board's mask over paint and glyph alike.
void TracingScene::drawLines(engine::RenderTexture& mask) const {
  tracing::lines::drawWritingLines(mask, *lines_, 0, kLinesArea.minX(), kLinesArea.maxX());
}

void TracingScene::mainAreaCreate() {
  // What stays put is drawn once and copied: the pictures under the paint, and the palette,
  // pencils and buttons, which overlap neither the paint nor the mask.
  auto* still = engine::StillLayer::create();
  addChild(still, 0);
  backgroundSprite_ = placeSprite(still, "bg_img_1.jpg", 512, 384, 1, 1);
  boardSprite_ = placeSprite(still, "Coman_Board.png", 512, 482, 1, 1.3);
  arrowSprite_ = placeGlyphPicture(still, family_.arrowPicture(alphabetCNT));
  boardCutSprite_ = placeSprite(nullptr, "Coman_BoardCut.png", 512, 475, 0.8, 0.55);
  painter_.addTo(*this);

  glyphFillSprite_ = placeGlyphPicture(nullptr, family_.fillPicture(alphabetCNT));
  glyphFillSprite_->setBlendFunc(engine::BlendFunc{engine::gl::ZERO, engine::gl::ONE_MINUS_SRC_ALPHA});

  // The board cut with the glyph's fill punched out: drawn once, shown as one texture.
  auto* mask = engine::RenderTexture::create(int(screenSize.width), int(screenSize.height + 2 * i5Height));
  mask->setPosition(screenSize.width / 2, screenSize.height / 2 + float(i5Height));
  addChild(mask, 0);
  mask->begin();
  mask->drawNode(boardCutSprite_);
  mask->drawNode(glyphFillSprite_.get());
  if (lines_) drawLines(*mask);
  mask->end();

  glyphSprite_ = placeGlyphPicture(this, family_.outlinePicture(alphabetCNT));

  auto* palette = engine::LayerColor::create(Color4B{255, 255, 255, 150}, screenSize.width, float(190 * sy()));
  still->addChild(palette, 0);

  for (int i = 0; i < kPencils; ++i) pencilColors_[i] = kPencilColors[i];
  for (int i = 0; i < kPencils; ++i) {
    pencilSprites_[i] = placeSprite(still, "mainPencil.png", 70 + 80 * i, 70, 0.4, 0.5);
    pencilSprites_[i]->setColor(pencilColors_[i]);
  }

  homeButton_ = placeButton(still, "main_Home.png", 50, 720);
  menuButton_ = placeButton(still, "Setting_menu.png", 150, 720);
  replayButton_ = placeButton(still, "Reply.png", 50, 620);
  prevButton_ = placeButton(still, "Setting_prev.png", 870, 720);
  nextButton_ = placeButton(still, "Setting_next.png", 970, 720);
  boardCutSprite_ = nullptr;
}

void TracingScene::createDummyPoint() {
  const double markerFactor = shell::forgivenessInUse(store()).markerFactor;
  if (!lines_) {
    tracker_.createDummyPoint(*this, family_, alphabetCNT, markerFactor);
    return;
  }
  const tracing::lines::LetterMap& map = lines_->letters.front().map;
  const tracing::GlyphPlacement placement{map.scale, map.offset};
  tracker_.createDummyPoint(*this, family_, alphabetCNT, markerFactor, &placement);
}

void TracingScene::checkpointTest(Point point, bool touchBegan) { tracker_.checkpointTest(point, touchBegan); }

void TracingScene::StarRatting() { tracker_.StarRatting(); }

// ---- Touches

void TracingScene::onTouchesBegan(const engine::TouchSet& touches) {
  engine::Touch* touch = touches.any();
  if (!touch) return;
  visit_.touched(Director::shared().elapsedTime());
  if (strokeGuide_) strokeGuide_->fingersDown(touches);
  const Point screen = touch->getLocation();
  touchPoint_ = convertToNodeSpace(screen).value_or(touchPoint_);
  if (drawingLocked_) {
    popupTap(screen);
    return;
  }
  topBarTap(touchPoint_);
  pencilTap(touchPoint_);
  checkpointTest(touchPoint_, true);
}

void TracingScene::onTouchesMoved(const engine::TouchSet& touches) {
  engine::Touch* touch = touches.any();
  if (!touch) return;
  visit_.touched(Director::shared().elapsedTime());
  if (strokeGuide_) strokeGuide_->fingersMoved();
  touchPoint_ = convertToNodeSpace(touch->getLocation()).value_or(touchPoint_);
  if (drawingLocked_) return;
  const Point current = touch->getLocation(), previous = touch->getPreviousLocation();
  const float length = painter_.measureMove(current, previous);
  if (length > 1.0f) {
    if (family_.logsWhilePainting) engine::log("ppppppppppppppppppppp  ==> %f", double(length));
    painter_.paintSegment(current, previous);
  }
  checkpointTest(touchPoint_);
}

void TracingScene::onTouchesEnded(const engine::TouchSet& touches) {
  engine::Touch* touch = touches.any();
  if (!touch) return;
  visit_.touched(Director::shared().elapsedTime());
  if (strokeGuide_) strokeGuide_->fingersUp(touches);
  touchPoint_ = convertToNodeSpace(touch->getLocation()).value_or(touchPoint_);
  if (!drawingLocked_) checkDraw();
}

void TracingScene::onTouchesCancelled(const engine::TouchSet& touches) {
  if (strokeGuide_) strokeGuide_->fingersUp(touches);
}

void TracingScene::onBackKey() {
  engine::log("%s", kBackKeyLogLine);
  replaceLevelScene();
}

bool TracingScene::topBarTap(Point point) {
  using Target = void (TracingScene::*)();
  Sprite* pressed = nullptr;
  Target target = nullptr;
  if (homeButton_->boundingBox().containsPoint(point)) {
    pressed = homeButton_, target = &TracingScene::replaceHomeScene;
  } else if (menuButton_->boundingBox().containsPoint(point)) {
    pressed = menuButton_, target = &TracingScene::replaceLevelScene;
  } else if (replayButton_->boundingBox().containsPoint(point)) {
    pressed = replayButton_, target = &TracingScene::replacePlayArea;
  } else if (prevButton_->boundingBox().containsPoint(point) && alphabetCNT >= 2) {
    --alphabetCNT;
    pressed = prevButton_, target = &TracingScene::replacePlayArea;
  } else if (nextButton_->boundingBox().containsPoint(point) && alphabetCNT <= family_.glyphCount - 1) {
    ++alphabetCNT;
    pressed = nextButton_, target = &TracingScene::replacePlayArea;
  }
  if (!pressed) return false;
  shell::leaveByButton(this, pressed, shell::designBounce(0.75, 0.9, 0.85, 1), target);
  return true;
}

void TracingScene::pencilTap(Point point) {
  for (int i = 0; i < kPencils; ++i) {
    Sprite* pencil = pencilSprites_[i];
    if (!pencil->boundingBox().containsPoint(point) || pencil->numberOfRunningActions() != 0) continue;
    tapSound();
    pencil->runAction(shell::designBounce(0.3, 0.4, 0.4, 0.5));
    pencilColor = pencilColors_[i];
    painter_.setColor(pencilColors_[i]);
  }
}

// ---- Completion and rating

void TracingScene::checkDraw() {
  const tracing::GlyphData* glyph = family_.glyph(alphabetCNT);
  if (!glyph || !glyph->completion.isMet(tracker_.hitCount())) return;
  engine::log("%d", tracker_.countInOrder());
  drawingLocked_ = true;
  if (strokeGuide_) strokeGuide_->glyphFinished();
  trace_.take(*painter_.canvasTexture(), *glyphSprite_);
  painter_.fillCanvas();
  scheduleOnce(&TracingScene::popupShow, 0.4);
}

void TracingScene::StarShow() {
  const tracing::GlyphData* glyph = family_.glyph(alphabetCNT);
  if (!glyph) return;
  const std::optional<int> rating = glyph->stars.ratingFor(tracker_.inOrderCount());
  if (!rating) return;
  popup_.fillStars(*rating);
  visit_.glyphCompleted(Director::shared().elapsedTime());
  const std::string when = shell::practiceTimeNow();
  shell::writeRating(store(), family_, alphabetCNT - 1, *rating, when);
  trace_.keep(store(), family_, alphabetCNT - 1, *rating, when);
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

void TracingScene::fistVocal() { Director::shared().audio().playEffect(family_.glyphVoice(alphabetCNT)); }

// ---- The result popup

void TracingScene::createPopup() {
  drawingLocked_ = false;
  popup_.createPopup(*this);
}

void TracingScene::popupShow() {
  ratedGlyph_ = alphabetCNT;
  StarShow();
  popup_.open();
  bool unlocked = false;
  if (!isLastGlyph() && store().getString(family_.ratingKey(alphabetCNT - 1)) != "0") {
    writeAndFlush(family_.lockKey(alphabetCNT), "1");
    unlocked = true;
  }
  if (!unlocked) {
    popup_.dimNext();
    nextButton_->setOpacity(kDimmed);
  }
  scheduleOnce(&TracingScene::lastVocal, 0.6);
}

void TracingScene::popupTap(Point screenPoint) {
  const ResultPopup::Button button = popup_.buttonAt(screenPoint, alphabetCNT > 1, !isLastGlyph());
  using Target = void (TracingScene::*)();
  Target target = &TracingScene::replacePlayArea;
  switch (button) {
    case ResultPopup::Button::None: return;
    case ResultPopup::Button::Home: target = &TracingScene::replaceHomeScene; break;
    case ResultPopup::Button::Menu: target = &TracingScene::replaceLevelScene; break;
    case ResultPopup::Button::Replay: break;
    case ResultPopup::Button::Prev: --alphabetCNT; break;
    case ResultPopup::Button::Next: ++alphabetCNT; break;
  }
  shell::leaveByButton(this, popup_.sprite(button),
                       engine::Sequence::create(engine::ScaleTo::create(0.2, 0.7f), engine::ScaleTo::create(0.2, 0.8f)),
                       target);
}

bool TracingScene::isLastGlyph() const { return alphabetCNT >= family_.glyphCount; }

// ---- Where the board leads

void TracingScene::replaceHomeScene() { shell::replaceSceneWith(shell::kHomeScreen, kFade); }

void TracingScene::replaceLevelScene() { shell::replaceSceneWith(shell::kLevelScreen, kFade); }

// The next or previous board may be one whose pictures the host brings later.
void TracingScene::replacePlayArea() {
  const auto* family = &family_;
  const int n = alphabetCNT;
  shell::whenBoardIn(*family, n, [family] { Director::shared().replaceScene(family->boardScene(), kFade); });
}

void TracingScene::tapSound() { Director::shared().audio().playEffect("Other button.mp3"); }

void TracingScene::stopTouch() { setTouchEnabled(false); }

// ---- The board classes: each hands its family from the family table to the shared scene.

DrawCapitalA::DrawCapitalA() : TracingScene(familyWithBoard("DrawCapitalA")) {}
DrawCapitalA* DrawCapitalA::create() { return engine::createNode<DrawCapitalA>(); }
engine::Scene* DrawCapitalA::scene() { return shell::sceneWith<DrawCapitalA>(); }

DrawSmallA::DrawSmallA() : TracingScene(familyWithBoard("DrawSmallA")) {}
DrawSmallA* DrawSmallA::create() { return engine::createNode<DrawSmallA>(); }
engine::Scene* DrawSmallA::scene() { return shell::sceneWith<DrawSmallA>(); }

Draw1::Draw1() : TracingScene(familyWithBoard("Draw1")) {}
Draw1* Draw1::create() { return engine::createNode<Draw1>(); }
engine::Scene* Draw1::scene() { return shell::sceneWith<Draw1>(); }

engine::Scene* FamilyBoard::sceneFor(const tracing::FamilyDescription& family) {
  engine::Scene* scene = engine::Scene::create();
  if (auto* board = engine::createNode<FamilyBoard>(family)) scene->addChild(board);
  return scene;
}

std::string_view FamilyBoard::typeName() const { return family().boardClass; }
