#pragma once
// The way into the parents' corner: a written instruction ("Touch seven, two, nine, then
// four.") over the ten digits in a shuffled order. Only the named digits, in that order,
// open the corner; any other touch is a wrong answer and returns home, so a child tapping at
// random almost never gets past the first digit. The back key and the home button leave.
#include <array>
#include <random>
#include <string>

#include "platform/base/geometry.h"
#include "platform/scene/label.h"
#include "platform/scene/layer.h"
#include "platform/scene/sprite.h"

class ParentsGate : public engine::Layer {
 public:
  static constexpr int kAnswerLength = 4;

  static engine::Scene* scene();
  static ParentsGate* create();
  std::string_view typeName() const override { return "ParentsGate"; }

  bool init() override;
  void onTouchesBegan(const engine::TouchSet& touches) override;
  void onBackKey() override;

  void replaceHomeScene();
  void replaceCornerScene();
  void tapSound();
  void stopTouch();

  // The instruction's text for an answer.
  static std::string instructionFor(const std::array<int, kAnswerLength>& answer);

  std::array<int, kAnswerLength> answer{};  // the digits to touch, in order
  int answered = 0;                         // how many of them are touched so far
  std::array<engine::Sprite*, 10> digitButtons{};  // digitButtons[d] shows the digit d
  engine::Sprite* homeButton = nullptr;
  engine::Label* instruction = nullptr;

 private:
  void wrongAnswer();
  std::mt19937 rng_;
};
