#include "words/words_screen.h"

#include <algorithm>

#include "host/interstitial_pacing.h"
#include "platform/base/log.h"
#include "platform/scene/actions.h"
#include "platform/scene/director.h"
#include "platform/scene/label.h"
#include "shell/back_key.h"
#include "shell/device_profile.h"
#include "shell/screen_registry.h"
#include "shell/screen_support.h"
#include "shell/word_record.h"
#include "words/word_board.h"

namespace {

constexpr float kDragThreshold = 15.f;
constexpr int kColumns = 4;
constexpr float kRowPitch = 190, kTopMargin = 82, kBottomMargin = 30;
// The cell's text is at most this wide in the cell picture's pixels, so that a twelve-letter
// name stays inside its card (smaller, as it must be).
constexpr float kWordWidth = 420;

}  // namespace

engine::Scene* WordsScreen::scene() { return shell::sceneWith<WordsScreen>(); }

WordsScreen* WordsScreen::create() { return engine::createNode<WordsScreen>(); }

bool WordsScreen::init() {
  if (!Layer::init()) return false;
  // A child's screen between the home screen and a board, as the level screen is: its entry
  // counts in the ad pacing like every other scene a child enters.
  runInterstitialPacing();
  setTouchEnabled(true);
  setKeypadEnabled(true);

  backgroundSprite = engine::Sprite::create("bg_img_1.jpg");
  shell::setDesignScale(backgroundSprite, 1.0, isiPhone5 ? 1.19 : 1.0);
  backgroundSprite->setPosition(shell::designPoint(512, 384));
  addChild(backgroundSprite);
  if (isiPhone5) setPositionY(float(i5Height));

  backButton = engine::Sprite::create("Setting_prev.png");
  shell::setDesignScale(backButton, 1.0, 1.0);
  backButton->setPosition(shell::designPoint(50, 0).x, float(720 * shell::layoutScaleY()) + float(i5Height));
  addChild(backButton);

  buildGrid();
  return true;
}

void WordsScreen::buildGrid() {
  const double sy = shell::layoutScaleY();
  const float W = screenSize.width, H = screenSize.height;
  auto& store = engine::Director::shared().store();
  shell::tidyOwnWords(store);
  const std::vector<shell::ListedWord> words = shell::wordList(store);
  const int rows = int((words.size() + kColumns - 1) / kColumns);

  // The level screen's window; the content as tall as its rows, and never shorter than the
  // window, so that a short list stands still at the top.
  const float windowHeight = float(H - 150 * sy);
  const float contentHeight = std::max(windowHeight, float((kRowPitch * rows + kBottomMargin) * sy));
  gridLayer = engine::LayerColor::create({0, 0, 0, 0}, W, contentHeight);
  scrollView = engine::ScrollView::create({W, windowHeight}, gridLayer);
  scrollView->setDirection(engine::ScrollView::Direction::Vertical);
  scrollView->setBounceable(false);
  scrollView->setPosition(0, float(60 * sy));
  addChild(scrollView);
  // The first row in the window from the start: the child's name is what they look for.
  scrollView->setContentOffset({0, windowHeight - contentHeight}, false);
  scrollView->updateInset();

  const float top = float(contentHeight + kTopMargin * sy);
  for (size_t i = 0; i < words.size(); ++i) addCell(i, words[i], top);
}

void WordsScreen::addCell(size_t i, const shell::ListedWord& word, float top) {
  const double sx = shell::layoutScaleX(), sy = shell::layoutScaleY();
  const int column = int(i % kColumns), row = int(i / kColumns) + 1;
  const bool name = word.source == shell::WordSource::Name;

  // The child's own name on the orange card of the capital letters, the other words on the
  // level screen's green one, at the same size.
  engine::Sprite* cell = engine::Sprite::create(name ? "Select_A.png" : "SelectionBtn.png");
  const engine::Size s = cell->getContentSize();
  const float w = s.width, h = s.height;
  if (name && w > 0 && h > 0)
    shell::setDesignScale(cell, 0.4 * 500 / w, 0.4 * 400 / h);
  else
    shell::setDesignScale(cell, 0.4, 0.4);
  cell->setTag(int(i) + 1);
  cell->setPosition(float(135 * sx + 250 * column * sx), float(top - kRowPitch * row * sy));
  gridLayer->addChild(cell);

  engine::Label* label = engine::Label::create(word.word, "Arial", 110);
  label->setPosition(w * 0.5f, h / 1.4f);
  label->setColor({0, 0, 0});
  label->enableStroke({0, 0, 0}, 6, true);
  if (const float lw = label->getContentSize().width; lw > kWordWidth) label->setScale(kWordWidth / lw);
  cell->addChild(label);

  engine::Sprite* strip = engine::Sprite::create("PopUp_Bg.png");
  strip->setScaleX(1.0f);
  strip->setScaleY(0.2f);
  strip->setPosition(w * 0.5f, h * 0.5f);
  cell->addChild(strip);

  WordCell shown{word, cell, {}, 0};
  const engine::Point starAt[3] = {{w * 0.5f - 100, h / 3}, {w * 0.5f, h * 0.25f}, {w * 0.5f + 100, h / 3}};
  const shell::WordRating rating = shell::readWordRating(engine::Director::shared().store(), word.word);
  shown.filled = std::clamp(rating.best, 0, 3);
  for (int k = 0; k < 3; ++k) {
    shown.stars[k] = engine::Sprite::create(k < shown.filled ? "StarFill_3.png" : "Star_1.png");
    shown.stars[k]->setScale(1.2f);
    shown.stars[k]->setPosition(starAt[k]);
    cell->addChild(shown.stars[k]);
  }
  cells.push_back(shown);
}

void WordsScreen::onTouchesBegan(const engine::TouchSet& touches) {
  const engine::Touch* touch = touches.any();
  if (!touch) return;
  const auto local = convertToNodeSpace(touch->getLocation());
  if (!local) return;
  touchPoint = touchBeginPoint = *local;
  if (backButton->boundingBox().containsPoint(touchPoint))
    shell::leaveByButton(this, backButton, shell::designBounce(0.9, 0.9, 1.0, 1.0), &WordsScreen::replaceHomeScene);
}

void WordsScreen::onTouchesMoved(const engine::TouchSet& touches) {
  const engine::Touch* touch = touches.any();
  if (!touch) return;
  if (const auto local = convertToNodeSpace(touch->getLocation())) touchPoint = *local;
}

void WordsScreen::onTouchesEnded(const engine::TouchSet& touches) {
  const engine::Touch* touch = touches.any();
  if (!touch || !isTouchEnabled()) return;
  const engine::Point world = touch->getLocation();
  const auto gridPoint = gridLayer->convertToNodeSpace(world);
  const auto local = convertToNodeSpace(world);
  if (!local || !gridPoint) return;
  touchPoint = touchEndPoint = *local;

  // A drag scrolls the grid and opens nothing.
  if (!((touchBeginPoint - touchEndPoint).length() < kDragThreshold)) return;
  // A cell scrolled out of the window is hidden by its clipping; a tap there opens nothing.
  if (!scrollView->viewRectInWorld().containsPoint(world)) return;

  for (const WordCell& c : cells) {
    if (!c.cell->boundingBox().containsPoint(*gridPoint)) continue;
    chosenWord = c.word.word;
    shell::leaveByButton(this, c.cell, engine::Sequence::create(engine::ScaleTo::create(0.2, c.cell->getScaleX() * 0.75f, c.cell->getScaleY() * 0.75f),
                                                                engine::ScaleTo::create(0.2, c.cell->getScaleX(), c.cell->getScaleY())),
                         &WordsScreen::replaceWordBoard);
    return;
  }
}

void WordsScreen::onBackKey() {
  engine::log("%s", kBackKeyLogLine);
  stopTouch();
  replaceHomeScene();
}

void WordsScreen::replaceHomeScene() { shell::replaceSceneWith(shell::kHomeScreen, 1.0); }

void WordsScreen::replaceWordBoard() {
  if (chosenWord.empty()) return;
  // No board for a word the letters in use cannot write (the board logs why): the grid stays
  // and can be used again.
  if (engine::Scene* board = words::wordBoardScene(chosenWord)) {
    engine::Director::shared().replaceScene(board, 1.0);
    return;
  }
  chosenWord.clear();
  setTouchEnabled(true);
}

void WordsScreen::tapSound() { engine::Director::shared().audio().playEffect("Other button.mp3"); }
void WordsScreen::stopTouch() { setTouchEnabled(false); }
