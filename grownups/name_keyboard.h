#pragma once
// A keyboard over a grown-ups' page for typing a child's name: the letters, space, hyphen and
// apostrophe, a shift key, delete, and Cancel and OK. It types into its own line; what the
// name may be is checked by whoever takes it (and said on the keyboard's message line).
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/scene/label.h"
#include "platform/scene/node.h"

class NameKeyboard {
 public:
  // Names start each word with a capital, as a phone's keyboard does; words stay small unless
  // Shift is pressed.
  enum class Capitals { AtEachWord, OnShiftOnly };
  // A panel added to `parent` (a node of the grown-ups' frame), typing `name` further.
  NameKeyboard(engine::Node* parent, const std::string& heading, const std::string& name,
               Capitals capitals = Capitals::AtEachWord);
  ~NameKeyboard();
  NameKeyboard(const NameKeyboard&) = delete;
  NameKeyboard& operator=(const NameKeyboard&) = delete;

  enum class Answer { Typing, Cancel, Done };
  // A tap at a point of the world (a touch's location).
  Answer tap(engine::Point world);

  const std::string& name() const { return name_; }
  void showProblem(const std::string& problem);

  struct Key {
    std::string text;  // what it types, or "Shift", "Space", "Delete", "Cancel", "OK"
    engine::Node* box;
  };
  const std::vector<Key>& keys() const { return keys_; }
  engine::Node* panel() const { return panel_; }

 private:
  void addKey(const std::string& text, float x, float y, float w);
  void refresh();

  engine::Node* panel_;
  engine::Label* typed_;
  engine::Label* problem_;
  std::vector<Key> keys_;
  std::string name_;
  Capitals capitals_;
  bool upper_;
};
