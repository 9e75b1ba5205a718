// The word board: layout of the letters and the writing lines, where a touch goes, each letter's
// judgement, the word's rating and where the board leads.
#include "words/word_board.h"

#include <algorithm>

#include "host/interstitial_pacing.h"
#include "platform/assets/asset_source.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/scene/actions.h"
#include "platform/scene/director.h"
#include "platform/scene/render_texture.h"
#include "shell/back_key.h"
#include "shell/device_profile.h"
#include "shell/family.h"
#include "shell/game_globals.h"
#include "shell/parent_settings.h"
#include "shell/screen_registry.h"
#include "shell/screen_support.h"
#include "shell/word_record.h"
#include "tracing/board_support.h"
#include "tracing/writing_lines_drawing.h"

namespace words {

namespace {

using engine::Color4B;
using engine::Director;
using engine::Point;
using engine::Sprite;
using namespace tracing::board;

constexpr double kFade = 1.0;
// The glyph pictures' centre on their own board (tools/assetgen: glyph_geometry.PICTURE_CENTRE).
constexpr Point kPictureCentre{512.f, 482.f};
// The words grid, which the other screens register by this name.
constexpr std::string_view kWordsScreen = "WordsScreen";

// A glyph picture on the word board: where its own board centres it, under the letter's map.
Sprite* placeLetterPicture(engine::Node* parent, const std::string& file, const LaidLetter& l, int z = 0) {
  // The map carries the picture's centre from the glyph board to this one, and the map's scale
  // multiplies the family's own, so the picture stays in step with strokes and checkpoints placed
  // by the same map.
  const Point at = l.map(kPictureCentre);
  return placeSprite(parent, file, at.x, at.y, l.family->glyphScaleX * l.map.scale, l.family->glyphScaleY * l.map.scale, z);
}

// The corner moves out by the margin and each side grows by twice that, so the centre stays put:
// the word area of 800 by 500 at (200, 205), grown by 12, is 824 by 524 at (188, 193).
engine::Rect grown(engine::Rect r, float by) {
  return {r.minX() - by, r.minY() - by, r.size.width + 2 * by, r.size.height + 2 * by};
}

}  // namespace

WordBoard* WordBoard::create(std::string word) { return engine::createNode<WordBoard>(std::move(word)); }

// The order matters. The layout is settled before anything is built or the pacing runs, so a word
// that cannot be laid out ends here with false. The guide comes after the letters, because it
// attaches to the first letter's strokes and tracker.
bool WordBoard::init() {
  if (!Layer::init()) return false;
  const std::string_view model = shell::lettersInUse(store()).id;
  auto laid = layoutWord(word_, model);
  if (!laid) return false;
  layout_ = std::move(*laid);
  runInterstitialPacing();
  setTouchEnabled(true);
  setKeypadEnabled(true);
  buildLetters();
  popup_.createPopup(*this);
  popup_.dimPrev();
  popup_.dimNext();
  attachGuide();
  scheduleOnce(&WordBoard::sayWord, 0.5);
  if (isiPhone5) setPositionY(getPositionY() + float(i5Height));
  return true;
}

// ---- The layout

void WordBoard::buildLetters() {
  // The layers are added back to front: board, arrows, paint, mask, outlines, then palette and
  // buttons. With the mask added before the painter, paint would show outside the letters.
  const engine::Rect area = wordArea();
  const engine::Rect canvas = grown(area, 12);
  placeSprite(this, "bg_img_1.jpg", 512, 384, 1, 1);
  // For a canvas of 824 by 524 this gives 884 / 561, about 1.58, across and 574 / 400 = 1.435 up.
  const double boardX = (canvas.size.width + 60) / 561.0, boardY = (canvas.size.height + 50) / 400.0;
  placeSprite(this, "Coman_Board.png", canvas.minX() + canvas.size.width / 2, canvas.minY() + canvas.size.height / 2,
              boardX, boardY);

  for (const LaidLetter& l : layout_.letters) {
    // Where each glyph went, for scripts that trace a word (tools/screenshots).
    engine::log("word board: letter %zu %s %d scale %.5f offset %.3f %.3f", letters_.size() + 1, l.family->id, l.glyph,
                l.map.scale, double(l.map.offset.x), double(l.map.offset.y));
    // Each letter is held by pointer, so letters_ can grow without moving one: its strokes refer
    // to its own points, and the guide is handed its tracker.
    auto letter = std::make_unique<BoardLetter>();
    letter->laid = l;
    letter->arrows = placeLetterPicture(this, l.family->arrowPicture(l.glyph), l);
    for (const shell::CentreLine& stroke : l.family->strokesOf(l.glyph)) {
      std::vector<Point> points;
      // The points are stored already mapped, in the board's coordinates, the same ones the
      // touches are tested in.
      for (Point p : stroke.points) points.push_back(l.map(p));
      letter->strokePoints.push_back(std::move(points));
    }
    // Spans into the points just kept: built once every stroke is in place.
    const auto strokes = l.family->strokesOf(l.glyph);
    for (size_t s = 0; s < letter->strokePoints.size(); ++s)
      letter->strokes.push_back({letter->strokePoints[s], strokes[s].checkpoints});
    letters_.push_back(std::move(letter));
  }
  painter_.addTo(*this, &canvas);

  // The board cut with every letter's fill punched out, over the paint: paint shows only inside
  // the letters.
  auto* mask = engine::RenderTexture::create(int(screenSize.width), int(screenSize.height + 2 * i5Height));
  // The position is the texture's centre. Half the height is taken up again by the raise of
  // i5Height, so the lower left corner falls on the layer's (0, 0) and what is drawn into the mask
  // can use the layer's own coordinates.
  mask->setPosition(screenSize.width / 2, screenSize.height / 2 + float(i5Height));
  addChild(mask, 0);
  Sprite* cut = placeSprite(nullptr, "Coman_BoardCut.png", canvas.minX() + canvas.size.width / 2,
                            canvas.minY() + canvas.size.height / 2, canvas.size.width / 602.0 * 1.01,
                            canvas.size.height / 775.0 * 1.01);
  mask->begin();
  mask->drawNode(cut);
  for (const auto& letter : letters_) {
    Sprite* fill = placeLetterPicture(nullptr, letter->laid.family->fillPicture(letter->laid.glyph), letter->laid);
    // The fill adds no colour of its own: what is already in the mask is multiplied by one minus
    // the fill's alpha. Alpha 1 clears the cut, alpha 0 leaves it, and overlapping neighbours can
    // only clear more.
    fill->setBlendFunc(engine::BlendFunc{engine::gl::ZERO, engine::gl::ONE_MINUS_SRC_ALPHA});
    mask->drawNode(fill);
  }
  // The lines over paint and letters alike, in the same texture: they cost no frame anything.
  drawLines(*mask);
  mask->end();

  // A second pass over the letters, because the outlines have to be added after the mask to lie
  // over it.
  for (auto& letter : letters_) {
    letter->outline = placeLetterPicture(this, letter->laid.family->outlinePicture(letter->laid.glyph), letter->laid);
    letter->markers = engine::Node::create();
    addChild(letter->markers, 0);
    // The tracker gets the letter's own scale and offset, so its markers land on the letter as it
    // is drawn here.
    const tracing::GlyphPlacement placement{letter->laid.map.scale, letter->laid.map.offset};
    // As forgiving as the parents chose for the glyph boards.
    letter->tracker.createDummyPoint(*letter->markers, *letter->laid.family, letter->laid.glyph,
                                     shell::forgivenessInUse(store()).markerFactor, &placement);
  }

  auto* palette = engine::LayerColor::create(Color4B{255, 255, 255, 150}, screenSize.width, float(190 * sy()));
  addChild(palette, 0);
  for (int i = 0; i < kPencils; ++i) {
    pencilSprites_[size_t(i)] = placeSprite(this, "mainPencil.png", 70 + 80 * i, 70, 0.4, 0.5);
    pencilSprites_[size_t(i)]->setColor(kPencilColors[i]);
  }
  homeButton_ = placeButton(this, "main_Home.png", 50, 720);
  menuButton_ = placeButton(this, "Setting_menu.png", 150, 720);
  replayButton_ = placeButton(this, "Reply.png", 50, 620);
}

// Each line reaches four layout units past its left and right ends: with a unit of 2, that is 8
// design units on either side.
void WordBoard::drawLines(engine::RenderTexture& mask) {
  for (int line = 0; line < int(layout_.lines.size()); ++line) {
    const WritingLine& w = layout_.lines[size_t(line)];
    const double margin = 4 * layout_.unit;
    tracing::lines::drawWritingLines(mask, layout_, line, w.left - margin, w.right + margin);
  }
}

// Called once at the start and again after each finished letter. The old guide is taken off and
// the pointer cleared first, since the touch handlers use guide_ whenever it is not null.
void WordBoard::attachGuide() {
  if (guide_) {
    guide_->glyphFinished();
    guide_->removeFromParent();
    guide_ = nullptr;
  }
  // Past the last letter there is no guide, so guide_ is null by the time wordDone locks the
  // board. The parents' setting is read again for each letter.
  if (current_ >= int(letters_.size()) || !shell::parentSettingOn(store(), shell::ParentSetting::StrokeGuide)) return;
  BoardLetter& letter = *letters_[size_t(current_)];
  guide_ = tracing::StrokeGuide::attachTo(*this, letter.strokes, letter.tracker);
}

// The visit starts once the fade in is over, and is written as the board goes (as a glyph
// board's: not when the director drops every scene).
void WordBoard::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  visit_.begin(shell::wallClockNow(), Director::shared().elapsedTime());
}

void WordBoard::onExit() {
  if (Director::shared().runningScene()) visit_.end(store(), Director::shared().elapsedTime());
  Layer::onExit();
}

// ---- Touches

void WordBoard::onTouchesBegan(const engine::TouchSet& touches) {
  engine::Touch* touch = touches.any();
  if (!touch) return;
  if (guide_) guide_->fingersDown(touches);
  visit_.touched(Director::shared().elapsedTime());
  const Point screen = touch->getLocation();
  // If the point cannot be converted, the last known one stands in.
  touchPoint_ = convertToNodeSpace(screen).value_or(touchPoint_);
  // Once the word is done, a touch can only reach the popup, which is asked with the screen point
  // and not the layer's.
  if (drawingLocked_) {
    popupTap(screen);
    return;
  }
  // A top button takes the touch for itself. A pencil does not: the same touch still goes on to
  // the letter test.
  if (topBarTap(touchPoint_)) return;
  pencilTap(touchPoint_);
  letterTest(touchPoint_, true);
}

void WordBoard::onTouchesMoved(const engine::TouchSet& touches) {
  engine::Touch* touch = touches.any();
  if (!touch) return;
  if (guide_) guide_->fingersMoved();
  visit_.touched(Director::shared().elapsedTime());
  touchPoint_ = convertToNodeSpace(touch->getLocation()).value_or(touchPoint_);
  if (drawingLocked_) return;
  const Point current = touch->getLocation(), previous = touch->getPreviousLocation();
  // Moves that measure 1 or less leave no paint, but the letter test below still sees their
  // points. The painter takes screen positions, the tracker the layer's.
  if (painter_.measureMove(current, previous) > 1.0f) painter_.paintSegment(current, previous);
  letterTest(touchPoint_, false);
}

void WordBoard::onTouchesEnded(const engine::TouchSet& touches) {
  engine::Touch* touch = touches.any();
  if (!touch) return;
  if (guide_) guide_->fingersUp(touches);
  visit_.touched(Director::shared().elapsedTime());
  touchPoint_ = convertToNodeSpace(touch->getLocation()).value_or(touchPoint_);
  // The lift is what lets a letter pass with some checkpoints still unhit, provided its completion
  // rule is met.
  if (!drawingLocked_) checkLetter(true);
}

// A cancelled touch is no lift: the guide is told, but the letter is not judged.
void WordBoard::onTouchesCancelled(const engine::TouchSet& touches) {
  if (guide_) guide_->fingersUp(touches);
}

void WordBoard::onBackKey() {
  engine::log("%s", kBackKeyLogLine);
  replaceWordsScene();
}

// Only the current letter's tracker sees the point, so running over a later letter early earns
// nothing there.
void WordBoard::letterTest(Point point, bool touchBegan) {
  if (current_ >= int(letters_.size())) return;
  letters_[size_t(current_)]->tracker.checkpointTest(point, touchBegan);
  checkLetter(false);
}

// Runs after each tested point and at each lift. Say a glyph has 10 checkpoints and its rule is
// met at 8: with 8 hit and the finger down nothing happens yet, a lift then finishes the letter,
// and a tenth hit finishes it without a lift.
void WordBoard::checkLetter(bool lifted) {
  if (current_ >= int(letters_.size())) return;
  BoardLetter& letter = *letters_[size_t(current_)];
  const shell::GlyphData* glyph = letter.laid.family->glyph(letter.laid.glyph);
  tracing::CheckpointTracker& t = letter.tracker;
  if (!glyph || !glyph->completion.isMet(t.hitCount())) return;
  // While the finger is still down, a letter is judged only once nothing more can change: a
  // joined word is written on without a lift, as the glyph board would judge it at the lift.
  if (!lifted && t.hitCount() < t.checkpointCount()) return;
  const int inOrder = t.countInOrder();
  engine::log("word %s letter %d: %d in order", word_.c_str(), current_ + 1, inOrder);
  // A count that the rule gives no rating for becomes 0 stars; the letter is finished all the
  // same.
  letter.stars = glyph->stars.ratingFor(inOrder).value_or(0);
  fillLetter(letter);
  visit_.glyphCompleted(Director::shared().elapsedTime());
  // The index has to move on before attachGuide, which picks its letter by it. The check at the
  // top then keeps a finished word from being judged again.
  ++current_;
  attachGuide();
  if (current_ == int(letters_.size())) wordDone();
}

void WordBoard::fillLetter(const BoardLetter& letter) {
  // The letter in the pencil colour, painted into the canvas as the glyph board's fill shows its
  // glyph: the colour kept only where the letter's fill picture is (a joined neighbour's part
  // of the same box stays as it was).
  const engine::Rect box = grown(letter.laid.ink, 2);
  // This must be the same rectangle buildLetters gave the painter, or the fill would land beside
  // its letter.
  const engine::Rect canvas = grown(wordArea(), 12);
  // The size is cut down to whole pixels, and never below 1, so a very thin letter still gets a
  // texture.
  const int w = std::max(1, int(box.size.width * sx())), h = std::max(1, int(box.size.height * sy()));
  // The texture is never added to a node, so this reference is what holds it until it has been
  // drawn into the canvas.
  engine::RefPtr<engine::RenderTexture> shape(engine::RenderTexture::create(w, h));
  auto* colour = engine::LayerColor::create(Color4B{pencilColor.r, pencilColor.g, pencilColor.b, 255}, float(w), float(h));
  Sprite* fill = placeLetterPicture(nullptr, letter.laid.family->fillPicture(letter.laid.glyph), letter.laid);
  // Moved so that the box's lower left corner becomes the small texture's origin.
  fill->setPosition(fill->getPositionX() - float(box.minX() * sx()), fill->getPositionY() - float(box.minY() * sy()));
  // The reverse of the mask's punch: what is there is multiplied by the fill's alpha, so the
  // colour stays where alpha is 1 and goes where it is 0. The colour must therefore be drawn
  // first.
  fill->setBlendFunc(engine::BlendFunc{engine::gl::ZERO, engine::gl::SRC_ALPHA});
  shape->begin();
  shape->drawNode(colour);
  shape->drawNode(fill);
  shape->end();
  // The box's place within the canvas, plus half the texture because the position is its centre:
  // at scale 1, a box from x 300 on a canvas from 188, 100 wide, goes to 112 + 50 = 162.
  shape->setPosition(float((box.minX() - canvas.minX()) * sx() + w / 2.0), float((box.minY() - canvas.minY()) * sy() + h / 2.0));
  painter_.canvasTexture()->begin();
  painter_.canvasTexture()->drawNode(shape.get());
  painter_.canvasTexture()->end();
}

// Reached only from checkLetter once a letter has been finished, so the list of stars is never
// empty. Letters rated 3, 1 and 2 make a word of 1. The popup follows after 0.4 and reads
// wordStars_, which must be set by then.
void WordBoard::wordDone() {
  drawingLocked_ = true;
  std::vector<int> stars;
  for (const auto& letter : letters_) stars.push_back(letter->stars.value_or(0));
  wordStars_ = *std::min_element(stars.begin(), stars.end());
  shell::recordWordRating(store(), word_, *wordStars_, stars);
  scheduleOnce(&WordBoard::popupShow, 0.4);
}

void WordBoard::popupShow() {
  popup_.fillStars(*wordStars_);
  popup_.open();
  scheduleOnce(&WordBoard::lastVocal, 0.6);
}

void WordBoard::lastVocal() {
  // Indexed by the word's stars, from 0 to 3, so the numbered files run backwards: 3 stars play
  // App_vocal_1.mp3. The clamp keeps the index inside the table.
  static constexpr const char* kRated[] = {"A AW THAT'S NOT RIGHT .mp3", "App_vocal_3.mp3", "App_vocal_2.mp3",
                                           "App_vocal_1.mp3"};
  if (wordStars_) Director::shared().audio().playEffect(kRated[std::clamp(*wordStars_, 0, 3)]);
}

std::string WordBoard::voiceFileFor(std::string_view word) {
  // The word is checked before it becomes part of a file name; a refused word gives an empty name,
  // and sayWord then stays silent.
  if (shell::wordProblem(word)) return {};
  const std::string file = "Word_" + std::string(word) + ".mp3";
  const auto& assets = Director::shared().assets();
  return assets && assets->contains(file) ? file : std::string();
}

void WordBoard::sayWord() {
  const std::string file = voiceFileFor(word_);
  if (!file.empty()) Director::shared().audio().playEffect(file);
}

bool WordBoard::topBarTap(Point point) {
  using Target = void (WordBoard::*)();
  Sprite* pressed = nullptr;
  Target target = nullptr;
  // The boxes are in the layer's coordinates, as the point must be. The first button hit wins, and
  // returning true keeps the touch from the pencils and the letter.
  if (homeButton_->boundingBox().containsPoint(point)) pressed = homeButton_, target = &WordBoard::replaceHomeScene;
  else if (menuButton_->boundingBox().containsPoint(point)) pressed = menuButton_, target = &WordBoard::replaceWordsScene;
  else if (replayButton_->boundingBox().containsPoint(point)) pressed = replayButton_, target = &WordBoard::replacePlayArea;
  if (!pressed) return false;
  shell::leaveByButton(this, pressed, shell::designBounce(0.75, 0.9, 0.85, 1), target);
  return true;
}

void WordBoard::pencilTap(Point point) {
  for (int i = 0; i < kPencils; ++i) {
    Sprite* pencil = pencilSprites_[size_t(i)];
    // A pencil still bouncing ignores the tap, so a second bounce cannot start on top of the
    // first.
    if (!pencil->boundingBox().containsPoint(point) || pencil->numberOfRunningActions() != 0) continue;
    tapSound();
    pencil->runAction(shell::designBounce(0.3, 0.4, 0.4, 0.5));
    // Both are needed: the brush paints with the painter's colour, while fillLetter reads
    // pencilColor for the finished letter.
    pencilColor = kPencilColors[i];
    painter_.setColor(kPencilColors[i]);
  }
}

void WordBoard::popupTap(Point screenPoint) {
  using Button = tracing::ResultPopup::Button;
  const Button button = popup_.buttonAt(screenPoint, false, false);
  // Replay is the default target. Home and Menu change it, and a tap on no button, or on the two
  // dimmed in init, leaves the board as it is.
  void (WordBoard::*target)() = &WordBoard::replacePlayArea;
  switch (button) {
    case Button::None:
    case Button::Prev:
    case Button::Next: return;
    case Button::Home: target = &WordBoard::replaceHomeScene; break;
    case Button::Menu: target = &WordBoard::replaceWordsScene; break;
    case Button::Replay: break;
  }
  shell::leaveByButton(this, popup_.sprite(button),
                       engine::Sequence::create(engine::ScaleTo::create(0.2, 0.7f), engine::ScaleTo::create(0.2, 0.8f)),
                       target);
}

// ---- Where the board leads

void WordBoard::stopTouch() { setTouchEnabled(false); }

void WordBoard::tapSound() { Director::shared().audio().playEffect("Other button.mp3"); }

void WordBoard::replaceHomeScene() { shell::replaceSceneWith(shell::kHomeScreen, kFade); }

void WordBoard::replaceWordsScene() {
  // The words grid, where the build has one; home otherwise.
  if (engine::Scene* grid = shell::sceneOf(kWordsScreen)) Director::shared().replaceScene(grid, kFade);
  else replaceHomeScene();
}

void WordBoard::replacePlayArea() {
  // Replaying resets nothing here: a new board is built for the same word, with the letters
  // setting read afresh.
  if (engine::Scene* again = wordBoardScene(word_)) Director::shared().replaceScene(again, kFade);
}

engine::Scene* wordBoardScene(std::string word) {
  // The word is checked here because layoutWord expects bad words to be refused beforehand.
  if (auto problem = shell::wordProblem(word)) {
    engine::log("words: no board for a word the game refuses: %s", problem->c_str());
    return nullptr;
  }
  engine::Scene* scene = engine::Scene::create();
  WordBoard* board = WordBoard::create(std::move(word));
  if (!board) {
    engine::log("words: the letters in use cannot write this word");
    return nullptr;
  }
  scene->addChild(board);
  return scene;
}

}  // namespace words
