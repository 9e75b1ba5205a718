#include "grownups/name_keyboard.h"

#include "grownups/grown_ups_widgets.h"
#include "platform/base/utf8.h"

namespace {

using grown_ups::box;
using grown_ups::fitWidth;
using grown_ups::text;

constexpr float kPanelX = 32, kPanelY = 96, kPanelW = 960, kPanelH = 580;
constexpr float kKeyW = 80, kKeyH = 62, kGap = 8;
constexpr size_t kMostTyped = 40;  // characters; a name is checked against its own limit on OK
constexpr const char* kRows[] = {"QWERTYUIOP", "ASDFGHJKL'", "ZXCVBNM-"};
constexpr engine::Color3B kWarning{190, 70, 20};

// Where the last character of a UTF-8 text starts.
size_t lastCharacterStart(const std::string& s) {
  size_t start = 0;
  for (size_t i = 0; i < s.size();) {
    start = i;
    const auto c = engine::utf8CharAt(s, i);
    i += c ? c->length : 1;
  }
  return start;
}

size_t characters(const std::string& s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    const auto c = engine::utf8CharAt(s, i);
    i += c ? c->length : 1;
  }
  return n;
}

}  // namespace

NameKeyboard::NameKeyboard(engine::Node* parent, const std::string& heading, const std::string& name,
                           Capitals capitals)
    : name_(name), capitals_(capitals), upper_(capitals == Capitals::AtEachWord && name.empty()) {
  panel_ = box(parent, kPanelX, kPanelY, kPanelW, kPanelH, {255, 255, 255, 250});
  box(panel_, 0, kPanelH - 6, kPanelW, 6, {250, 170, 40, 255});
  text(panel_, heading, 28, kPanelW / 2, kPanelH - 36, {90, 90, 110});
  typed_ = text(panel_, "", 48, kPanelW / 2, kPanelH - 100);
  problem_ = text(panel_, "", 22, kPanelW / 2, kPanelH - 150, kWarning);
  for (int row = 0; row < 3; ++row) {
    const std::string letters = kRows[row];
    const float width = float(letters.size()) * (kKeyW + kGap) - kGap;
    for (size_t k = 0; k < letters.size(); ++k)
      addKey(std::string(1, letters[k]), (kPanelW - width) / 2 + float(k) * (kKeyW + kGap), 330 - float(row) * 72, kKeyW);
  }
  addKey("Shift", 150, 114, 170);
  addKey("Space", 330, 114, 300);
  addKey("Delete", 640, 114, 170);
  addKey("Cancel", 260, 24, 210);
  addKey("OK", 490, 24, 210);
  refresh();
}

NameKeyboard::~NameKeyboard() { panel_->removeFromParent(); }

void NameKeyboard::addKey(const std::string& label, float x, float y, float w) {
  engine::LayerColor* key = box(panel_, x, y, w, kKeyH, {225, 232, 250, 255});
  keys_.push_back({label, key});
  text(key, label, label.size() == 1 ? 34 : 24, w / 2, kKeyH / 2);
}

void NameKeyboard::refresh() {
  typed_->setString(name_ + "_");
  fitWidth(typed_, kPanelW - 40);
  for (const Key& key : keys_) {
    if (key.text.size() != 1 || key.text[0] < 'A' || key.text[0] > 'Z') continue;
    auto* label = static_cast<engine::Label*>(key.box->getChildren().back().get());
    label->setString(upper_ ? key.text : std::string(1, char(key.text[0] - 'A' + 'a')));
  }
}

NameKeyboard::Answer NameKeyboard::tap(engine::Point world) {
  const auto local = panel_->convertToNodeSpace(world);
  if (!local) return Answer::Typing;
  for (const Key& key : keys_) {
    if (!key.box->boundingBox().containsPoint(*local)) continue;
    if (key.text == "Cancel") return Answer::Cancel;
    if (key.text == "OK") return Answer::Done;
    if (key.text == "Shift") {
      upper_ = !upper_;
    } else if (key.text == "Delete") {
      if (!name_.empty()) name_.erase(lastCharacterStart(name_));
      upper_ = capitals_ == Capitals::AtEachWord && (name_.empty() || name_.back() == ' ' || name_.back() == '-');
    } else if (characters(name_) < kMostTyped) {
      const char c = key.text == "Space" ? ' ' : key.text[0];
      name_ += (!upper_ && c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
      // As a phone's keyboard: a capital at the start of each word, small letters after it.
      upper_ = capitals_ == Capitals::AtEachWord && (c == ' ' || c == '-');
    }
    problem_->setString("");
    refresh();
    return Answer::Typing;
  }
  return Answer::Typing;
}

void NameKeyboard::showProblem(const std::string& problem) {
  problem_->setString(problem);
  fitWidth(problem_, kPanelW - 40);
}
