#include "grownups/children_corner.h"

#include <algorithm>

#include "grownups/grown_ups_backdrop.h"
#include "grownups/grown_ups_widgets.h"
#include "platform/scene/director.h"
#include "platform/store/key_value_store.h"
#include "shell/device_profile.h"
#include "shell/screen_registry.h"
#include "shell/screen_support.h"

namespace {

using grown_ups::box;
using grown_ups::fitWidth;
using grown_ups::text;

constexpr engine::Color4B kRowColor{255, 255, 255, 235};
constexpr engine::Color4B kButtonColor{225, 232, 250, 255};
constexpr engine::Color3B kWarning{190, 70, 20};
constexpr int kRowsPerColumn = 6;
constexpr float kRowW = 494, kRowH = 80;

bool hit(const engine::Node* node, engine::Point world) {
  if (!node || !node->getParent()) return false;
  const auto local = node->getParent()->convertToNodeSpace(world);
  return local && node->boundingBox().containsPoint(*local);
}

engine::KeyValueStore& store() { return engine::Director::shared().store(); }

}  // namespace

engine::Scene* ChildrenCorner::scene() { return shell::sceneWith<ChildrenCorner>(); }

ChildrenCorner* ChildrenCorner::create() { return engine::createNode<ChildrenCorner>(); }

bool ChildrenCorner::init() {
  if (!Layer::init()) return false;
  setTouchEnabled(true);
  setKeypadEnabled(true);
  // The grown-ups' screens neither count in the ad pacing nor show an ad.

  frame_ = addGrownUpsBackdrop(*this);
  backButton = engine::Sprite::create("Setting_prev.png");
  backButton->setScale(0.8f);
  backButton->setPosition(60, 712 - float(i5Height));
  frame_->addChild(backButton);
  text(frame_, "Children on this device", 40, 400, 712 - float(i5Height));

  addButton = box(frame_, 12, 60, 300, 64, {255, 240, 170, 240});
  text(addButton, "Add a child", 28, 150, 32);
  message = text(frame_, "", 22, 660, 92, kWarning);
  buildRows();

  if (isiPhone5) setPositionY(getPositionY() + float(i5Height));
  return true;
}

void ChildrenCorner::buildRows() {
  if (rowsNode_) rowsNode_->removeFromParent();
  rowsNode_ = engine::Node::create();
  frame_->addChild(rowsNode_);
  rows.clear();
  const std::vector<shell::Child> all = shell::children(store());
  for (size_t i = 0; i < all.size(); ++i) {
    const float x = 12 + float(i / kRowsPerColumn) * (kRowW + 12);
    const float y = 590 - float(i % kRowsPerColumn) * (kRowH + 8) - float(i5Height);
    engine::LayerColor* row = box(rowsNode_, x, y, kRowW, kRowH, kRowColor);
    engine::Sprite* picture = engine::Sprite::create(shell::childPictureFile(all[i].picture));
    picture->setScale(0.38f);
    picture->setPosition(44, kRowH / 2);
    row->addChild(picture);
    engine::Label* name = text(row, all[i].name, 26, 170, kRowH / 2);
    fitWidth(name, 170);
    auto button = [&](float bx, const char* label) {
      engine::LayerColor* b = box(row, bx, 10, 66, kRowH - 20, kButtonColor);
      text(b, label, 16, 33, (kRowH - 20) / 2);
      return b;
    };
    rows.push_back({all[i], row, picture, name, button(270, "Picture"), button(344, "Rename"), button(418, "Remove")});
  }
  addButton->setOpacity(all.size() >= size_t(shell::kMostChildren) ? 120 : 240);
}

void ChildrenCorner::onTouchesBegan(const engine::TouchSet& touches) {
  const engine::Touch* touch = touches.any();
  if (!touch) return;
  const engine::Point at = touch->getLocation();
  if (keyboard) {
    const NameKeyboard::Answer answer = keyboard->tap(at);
    if (answer == NameKeyboard::Answer::Typing) return;
    tapSound();
    if (answer == NameKeyboard::Answer::Cancel) {
      keyboard.reset();
      return;
    }
    return typed();
  }
  if (confirmation) {
    if (hit(confirmRemove, at)) {
      tapSound();
      const std::string problem = shell::removeChild(store(), removing);
      closeConfirmation();
      message->setString(problem);
      buildRows();
    } else if (hit(keepChild, at)) {
      tapSound();
      closeConfirmation();
    }
    return;
  }
  if (hit(backButton, at)) {
    shell::leaveByButton(this, backButton, engine::Sequence::create(engine::ScaleTo::create(0.2, 0.7f),
                                                                     engine::ScaleTo::create(0.2, 0.8f)),
                         &ChildrenCorner::replaceCornerScene);
    return;
  }
  if (hit(addButton, at)) {
    tapSound();
    message->setString("");
    if (rows.size() >= size_t(shell::kMostChildren)) {
      message->setString("The game keeps at most " + std::to_string(shell::kMostChildren) +
                         " children. Remove one before adding another.");
      fitWidth(message, 680);
      return;
    }
    renaming.reset();
    keyboard = std::make_unique<NameKeyboard>(frame_, "The new child's name", "");
    return;
  }
  for (const ChildRow& row : rows) {
    if (hit(row.pictureButton, at)) {
      tapSound();
      return nextPicture(row.child);
    }
    if (hit(row.renameButton, at)) {
      tapSound();
      renaming = row.child.id;
      keyboard = std::make_unique<NameKeyboard>(frame_, "A new name for " + row.child.name, row.child.name);
      return;
    }
    if (hit(row.removeButton, at)) {
      tapSound();
      return askToRemove(row.child);
    }
  }
}

void ChildrenCorner::typed() {
  const shell::ChildChange change =
      renaming ? shell::renameChild(store(), *renaming, keyboard->name()) : shell::addChild(store(), keyboard->name());
  if (!change.child) return keyboard->showProblem(change.problem);
  keyboard.reset();
  message->setString("");
  buildRows();
}

void ChildrenCorner::nextPicture(const shell::Child& child) {
  // The next picture in the list that no other child has.
  const auto pictures = shell::childPictures();
  const auto at = std::find(pictures.begin(), pictures.end(), child.picture) - pictures.begin();
  for (size_t step = 1; step < pictures.size(); ++step) {
    const shell::ChildChange change =
        shell::changeChildPicture(store(), child.id, pictures[(size_t(at) + step) % pictures.size()]);
    if (change.child) break;
  }
  buildRows();
}

void ChildrenCorner::askToRemove(const shell::Child& child) {
  if (rows.size() <= 1) {
    message->setString("The only child on this device cannot be removed.");
    return;
  }
  removing = child.id;
  confirmation = box(frame_, 162, 200, 700, 340, {255, 255, 255, 252});
  box(confirmation, 0, 334, 700, 6, {250, 170, 40, 255});
  fitWidth(text(confirmation, "Remove " + child.name + "?", 44, 350, 270), 660);
  text(confirmation, "Their stars, unlocks and practice go too.", 26, 350, 200);
  text(confirmation, "This cannot be undone.", 26, 350, 160, kWarning);
  confirmRemove = box(confirmation, 60, 40, 280, 70, {250, 200, 190, 255});
  fitWidth(text(confirmRemove, "Remove " + child.name, 26, 140, 35), 260);
  keepChild = box(confirmation, 360, 40, 280, 70, kButtonColor);
  text(keepChild, "Keep", 26, 140, 35);
}

void ChildrenCorner::closeConfirmation() {
  if (confirmation) confirmation->removeFromParent();
  confirmation = confirmRemove = keepChild = nullptr;
}

void ChildrenCorner::onBackKey() {
  stopTouch();
  replaceHomeScene();
}

void ChildrenCorner::replaceHomeScene() { shell::replaceSceneWith(shell::kHomeScreen, 0.5); }
void ChildrenCorner::replaceCornerScene() { shell::replaceSceneWith(shell::kParentsCorner, 0.5); }
void ChildrenCorner::tapSound() { engine::Director::shared().audio().playEffect("Other button.mp3"); }
void ChildrenCorner::stopTouch() { setTouchEnabled(false); }
