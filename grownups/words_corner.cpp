#include "grownups/words_corner.h"

#include "grownups/grown_ups_backdrop.h"
#include "grownups/grown_ups_widgets.h"
#include "platform/scene/director.h"
#include "platform/store/key_value_store.h"
#include "shell/children.h"
#include "shell/device_profile.h"
#include "shell/screen_registry.h"
#include "shell/screen_support.h"
#include "shell/word_list.h"

namespace {

using grown_ups::box;
using grown_ups::fitWidth;
using grown_ups::text;

constexpr engine::Color3B kWarning{190, 70, 20};
constexpr float kPageX = 12, kPageY = 100, kPageW = 1000, kPageH = 570;
constexpr float kDragThreshold = 15;

bool hit(const engine::Node* node, engine::Point world) {
  if (!node || !node->getParent()) return false;
  const auto local = node->getParent()->convertToNodeSpace(world);
  return local && node->boundingBox().containsPoint(*local);
}

// As the parents' corner: on the 480 x 320 classes the cells say only the tries, larger.
bool smallScreen() { return shell::layoutScaleY() < 0.6; }

engine::KeyValueStore& store() { return engine::Director::shared().store(); }

}  // namespace

engine::Scene* WordsCorner::scene() { return shell::sceneWith<WordsCorner>(); }

WordsCorner* WordsCorner::create() { return engine::createNode<WordsCorner>(); }

bool WordsCorner::init() {
  if (!Layer::init()) return false;
  setTouchEnabled(true);
  setKeypadEnabled(true);
  // The grown-ups' screens neither count in the ad pacing nor show an ad.

  frame_ = addGrownUpsBackdrop(*this);
  backButton = engine::Sprite::create("Setting_prev.png");
  backButton->setScale(0.8f);
  backButton->setPosition(60, 712 - float(i5Height));
  frame_->addChild(backButton);
  const std::string who = shell::nameForGrownUps(store());
  fitWidth(text(frame_, who.empty() ? "Words" : "Words: " + who, 40, 400, 712 - float(i5Height)), 560);

  page_ = box(frame_, kPageX, kPageY, kPageW, kPageH, {255, 255, 255, 240});
  addButton = box(frame_, 12, 20, 300, 64, {255, 240, 170, 240});
  text(addButton, "Add a word", 28, 150, 32);
  message = text(frame_, "", smallScreen() ? 26 : 22, 660, 52, kWarning);
  shell::tidyOwnWords(store());
  buildSection();

  if (isiPhone5) setPositionY(getPositionY() + float(i5Height));
  return true;
}

void WordsCorner::buildSection() {
  if (scrollView) scrollView->removeFromParent();
  engine::Node* content = engine::Node::create();
  section = addWordsSection(content, store(), smallScreen() ? CellText::Brief : CellText::Full, true);
  // The page's own title says "Words" already.
  section.title->setString("The child's name, the first words, then your own");
  fitWidth(section.title, kPageW - 20);
  const float height = std::max(kPageH, section.node->getContentSize().height);
  content->setContentSize({kPageW, height});
  section.node->setPosition(0, height - section.node->getContentSize().height);
  scrollView = engine::ScrollView::create({kPageW, kPageH}, content);
  scrollView->setDirection(engine::ScrollView::Direction::Vertical);
  scrollView->setBounceable(false);
  // The name and the first rows in view.
  scrollView->setContentOffset({0, kPageH - height}, false);
  scrollView->updateInset();
  page_->addChild(scrollView);
  const size_t own = shell::ownWords(store()).size();
  addButton->setOpacity(own >= shell::kMostOwnWords ? 120 : 240);
}

void WordsCorner::onTouchesBegan(const engine::TouchSet& touches) {
  const engine::Touch* touch = touches.any();
  if (!touch) return;
  const engine::Point at = touch->getLocation();
  touchBegin_ = at;
  touchOnPage_ = false;
  if (keyboard) {
    const NameKeyboard::Answer answer = keyboard->tap(at);
    if (answer == NameKeyboard::Answer::Typing) return;
    tapSound();
    if (answer == NameKeyboard::Answer::Cancel) {
      keyboard.reset();
      scrollView->setVisible(true);
      return;
    }
    return typed();
  }
  if (hit(backButton, at)) {
    shell::leaveByButton(this, backButton, engine::Sequence::create(engine::ScaleTo::create(0.2, 0.7f),
                                                                     engine::ScaleTo::create(0.2, 0.8f)),
                         &WordsCorner::replaceCornerScene);
    return;
  }
  if (hit(addButton, at)) {
    tapSound();
    message->setString("");
    if (shell::ownWords(store()).size() >= shell::kMostOwnWords) {
      message->setString("A child can have at most " + std::to_string(shell::kMostOwnWords) +
                         " words of your own. Remove one first.");
      fitWidth(message, 680);
      return;
    }
    keyboard = std::make_unique<NameKeyboard>(frame_, "A word to write (a name, a word from home)", "",
                                              NameKeyboard::Capitals::OnShiftOnly);
    // The page stays still under the keyboard.
    scrollView->setVisible(false);
    return;
  }
  // A tap on the page is taken when the finger lifts, so that a drag only scrolls.
  touchOnPage_ = scrollView && scrollView->viewRectInWorld().containsPoint(at);
}

void WordsCorner::onTouchesEnded(const engine::TouchSet& touches) {
  const engine::Touch* touch = touches.any();
  if (!touch || !touchOnPage_ || keyboard || !isTouchEnabled()) return;
  touchOnPage_ = false;
  const engine::Point at = touch->getLocation();
  const auto begin = frame_->convertToNodeSpace(touchBegin_), end = frame_->convertToNodeSpace(at);
  if (!begin || !end || !((*begin - *end).length() < kDragThreshold)) return;
  for (const WordProgressCell& c : section.cells) {
    if (!hit(c.removeButton, at)) continue;
    tapSound();
    const std::string word = c.word.word;
    shell::removeOwnWord(store(), word);
    buildSection();
    message->setString("\"" + word + "\" is no longer in the list.");
    fitWidth(message, 680);
    return;
  }
}

void WordsCorner::typed() {
  const shell::WordChange change = shell::addOwnWord(store(), keyboard->name());
  if (!change.problem.empty()) return keyboard->showProblem(change.problem);
  keyboard.reset();
  buildSection();
  message->setString("\"" + change.word + "\" is in the list.");
  fitWidth(message, 680);
}

void WordsCorner::onBackKey() {
  stopTouch();
  replaceHomeScene();
}

void WordsCorner::replaceHomeScene() { shell::replaceSceneWith(shell::kHomeScreen, 0.5); }
void WordsCorner::replaceCornerScene() { shell::replaceSceneWith(shell::kParentsCorner, 0.5); }
void WordsCorner::tapSound() { engine::Director::shared().audio().playEffect("Other button.mp3"); }
void WordsCorner::stopTouch() { setTouchEnabled(false); }
