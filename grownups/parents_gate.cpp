#include "grownups/parents_gate.h"

#include <algorithm>
#include <numeric>

#include "grownups/grown_ups_backdrop.h"
#include "platform/audio/audio.h"
#include "platform/base/trace.h"
#include "platform/scene/director.h"
#include "shell/device_profile.h"
#include "shell/game_settings.h"
#include "shell/screen_registry.h"
#include "shell/screen_support.h"

namespace {

constexpr const char* kDigitWords[] = {"zero", "one", "two", "three", "four",
                                       "five", "six", "seven", "eight", "nine"};

engine::Label* addText(engine::Node* parent, const std::string& text, float size, double x, double y) {
  engine::Label* label = engine::Label::create(text, "Arial", size);
  shell::setDesignScale(label, 1, 1);
  label->setPosition(shell::designPoint(x, y));
  label->setColor({40, 40, 90});
  parent->addChild(label);
  return label;
}

}  // namespace

engine::Scene* ParentsGate::scene() { return shell::sceneWith<ParentsGate>(); }

ParentsGate* ParentsGate::create() { return engine::createNode<ParentsGate>(); }

std::string ParentsGate::instructionFor(const std::array<int, kAnswerLength>& answer) {
  std::string text = "Touch ";
  for (int i = 0; i < kAnswerLength; ++i) {
    text += kDigitWords[answer[i]];
    text += i + 2 < kAnswerLength ? ", " : i + 2 == kAnswerLength ? ", then " : ".";
  }
  return text;
}

bool ParentsGate::init() {
  if (!Layer::init()) return false;
  setTouchEnabled(true);
  setKeypadEnabled(true);
  // The grown-ups' screens neither count in the ad pacing nor show an ad.

  engine::Node* frame = addGrownUpsBackdrop(*this);
  engine::LayerColor* panel = engine::LayerColor::create({255, 255, 255, 215}, 900, 600);
  panel->setPosition(62, 60);
  frame->addChild(panel);

  const unsigned seed = shell::gameSettings().gateSeed;
  rng_.seed(seed ? seed : std::random_device{}());
  // Distinct digits, so that no touch can count twice.
  std::array<int, 10> digits;
  std::iota(digits.begin(), digits.end(), 0);
  std::shuffle(digits.begin(), digits.end(), rng_);
  std::copy_n(digits.begin(), kAnswerLength, answer.begin());
  std::shuffle(digits.begin(), digits.end(), rng_);
  // What the screen shows, for scripted players: the answer is written on it anyway.
  std::string answerText, slotText;
  for (int d : answer) answerText += char('0' + d);
  for (int d : digits) slotText += char('0' + d);
  engine::trace("gate", {{"answer", answerText}, {"slots", slotText}});

  addText(this, "For grown-ups", 60, 512, 610);
  instruction = addText(this, instructionFor(answer), 46, 512, 530);

  for (int slot = 0; slot < 10; ++slot) {
    const int d = digits[slot];
    engine::Sprite* button = engine::Sprite::create("SelectionBtn.png");
    shell::setDesignScale(button, 0.3, 0.34);
    button->setPosition(shell::designPoint(212 + 150 * (slot % 5), 400 - 170 * (slot / 5)));
    addChild(button);
    // Beside the button rather than inside it, so that it is drawn at the size it shows.
    engine::Label* label = addText(this, std::to_string(d), 72, 212 + 150 * (slot % 5), 400 - 170 * (slot / 5));
    label->setColor({0, 0, 0});
    digitButtons[d] = button;
  }

  homeButton = engine::Sprite::create("main_Home.png");
  shell::setDesignScale(homeButton, 0.8, 0.8);
  homeButton->setPosition(shell::designPoint(70, 700));
  homeButton->setPositionY(homeButton->getPositionY() - float(i5Height));
  addChild(homeButton);

  if (isiPhone5) setPositionY(getPositionY() + float(i5Height));
  return true;
}

void ParentsGate::onTouchesBegan(const engine::TouchSet& touches) {
  const engine::Touch* touch = touches.any();
  if (!touch) return;
  const auto local = convertToNodeSpace(touch->getLocation());
  if (!local) return;
  if (homeButton->boundingBox().containsPoint(*local)) {
    shell::leaveByButton(this, homeButton, shell::designBounce(0.7, 0.7, 0.8, 0.8), &ParentsGate::replaceHomeScene);
    return;
  }
  engine::Sprite* expected = digitButtons[answer[answered]];
  if (!expected->boundingBox().containsPoint(*local)) return wrongAnswer();
  tapSound();
  expected->setOpacity(120);
  if (++answered == kAnswerLength)
    shell::leaveByButton(this, expected, shell::designBounce(0.27, 0.31, 0.3, 0.34), &ParentsGate::replaceCornerScene);
}

void ParentsGate::wrongAnswer() {
  stopTouch();
  replaceHomeScene();
}

void ParentsGate::onBackKey() {
  stopTouch();
  replaceHomeScene();
}

void ParentsGate::replaceHomeScene() { shell::replaceSceneWith(shell::kHomeScreen, 0.5); }
void ParentsGate::replaceCornerScene() { shell::replaceSceneWith(shell::kParentsCorner, 0.5); }
void ParentsGate::tapSound() { engine::Director::shared().audio().playEffect("Other button.mp3"); }
void ParentsGate::stopTouch() { setTouchEnabled(false); }
