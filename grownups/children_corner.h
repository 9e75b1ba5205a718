#pragma once
// The grown-ups' page of the children who share the device, behind the gate (opened from the
// parents' corner): each child's picture and name with buttons to change the picture, rename
// and remove (after a confirmation that says the progress goes too), and a button to add a
// child. Names are typed on an on-screen keyboard; a refused name says why there. The back
// button returns to the corner, the back key home.
#include <memory>
#include <optional>
#include <vector>

#include "grownups/name_keyboard.h"
#include "platform/scene/label.h"
#include "platform/scene/layer.h"
#include "platform/scene/sprite.h"
#include "shell/children.h"

class ChildrenCorner : public engine::Layer {
 public:
  static engine::Scene* scene();
  static ChildrenCorner* create();
  std::string_view typeName() const override { return "ChildrenCorner"; }

  bool init() override;
  void onTouchesBegan(const engine::TouchSet& touches) override;
  void onBackKey() override;

  void replaceHomeScene();
  void replaceCornerScene();
  void tapSound();
  void stopTouch();

  struct ChildRow {
    shell::Child child;
    engine::Node* row;
    engine::Sprite* picture;
    engine::Label* name;
    engine::Node* pictureButton;
    engine::Node* renameButton;
    engine::Node* removeButton;
  };
  std::vector<ChildRow> rows;
  engine::Node* addButton = nullptr;
  engine::Label* message = nullptr;  // what the last change did, or why it was refused
  engine::Sprite* backButton = nullptr;

  std::unique_ptr<NameKeyboard> keyboard;  // while a name is typed
  std::optional<int> renaming;             // the child whose name is typed; none when adding
  engine::Node* confirmation = nullptr;    // "Remove ...?" while it is asked
  engine::Node* confirmRemove = nullptr;
  engine::Node* keepChild = nullptr;
  int removing = 0;

 private:
  void buildRows();
  void nextPicture(const shell::Child& child);
  void askToRemove(const shell::Child& child);
  void closeConfirmation();
  void typed();

  engine::Node* frame_ = nullptr;
  engine::Node* rowsNode_ = nullptr;
};
