#include "platform/scene/actions.h"

#include <algorithm>

#include "platform/scene/node.h"

namespace engine {

void Action::start(Node* target) { target_ = target; }

void IntervalAction::start(Node* target) {
  Action::start(target);
  elapsed_ = 0;
}

double IntervalAction::step(double dt) {
  if (dt < 0 || !(dt == dt)) dt = 0;
  elapsed_ += dt;
  const double leftover = elapsed_ > duration_ ? elapsed_ - duration_ : 0;
  update(isDone() || duration_ <= 0 ? 1.f : float(std::min(1.0, elapsed_ / duration_)));
  return leftover;
}

template <class T>
static T* autoreleased(T* object) {
  object->autorelease();
  return object;
}

ScaleTo* ScaleTo::create(double duration, float sx, float sy) {
  return autoreleased(new ScaleTo(duration, sx, sy));
}

void ScaleTo::start(Node* target) {
  IntervalAction::start(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  target_->setScaleX(startX_ + (endX_ - startX_) * t);
  target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

MoveTo* MoveTo::create(double duration, Point to) { return autoreleased(new MoveTo(duration, to)); }

void MoveTo::start(Node* target) {
  IntervalAction::start(target);
  start_ = target->getPosition();
}

void MoveTo::update(float t) { target_->setPosition(start_ + (end_ - start_) * t); }

Sequence* Sequence::create(Action* first, Action* second) {
  return autoreleased(new Sequence(first, second));
}

void Sequence::start(Node* target) {
  Action::start(target);
  current_ = 0;
  actions_[0]->start(target);
}

double Sequence::step(double dt) {
  while (current_ < 2) {
    dt = actions_[current_]->step(dt);
    if (!actions_[current_]->isDone()) return 0;
    if (++current_ < 2) actions_[current_]->start(target_);
    if (dt <= 0 && current_ < 2) return 0;
  }
  return dt;
}

Repeat* Repeat::create(Action* inner, uint32_t times) {
  return autoreleased(new Repeat(inner, times));
}

void Repeat::start(Node* target) {
  Action::start(target);
  done_ = 0;
  inner_->start(target);
}

double Repeat::step(double dt) {
  // A bounded number of restarts per step: a zero-length inner action must not spin.
  for (int guard = 0; guard < 1000 && !isDone(); ++guard) {
    dt = inner_->step(dt);
    if (!inner_->isDone()) return 0;
    ++done_;
    if (isDone()) return dt;
    inner_->start(target_);
    if (dt <= 0) return 0;
  }
  return 0;
}

Paced* Paced::create(Action* inner, double perSecond) {
  return autoreleased(new Paced(inner, perSecond > 0 ? 1.0 / perSecond : 0));
}

void Paced::start(Node* target) {
  Action::start(target);
  pending_ = 0;
  inner_->start(target);
}

// Frame times are sums of 1/60 s: the same slack as IntervalAction's keeps three frames of
// 1/60 s from missing a step of 1/20 s.
constexpr double kStepSlack = 1e-7;

double Paced::step(double dt) {
  if (dt < 0 || !(dt == dt)) dt = 0;
  pending_ += dt;
  if (pending_ < interval_ - kStepSlack) return 0;
  const double due = pending_;
  pending_ = 0;
  return inner_->step(due);
}

std::optional<double> Paced::secondsUntilChange() const {
  const std::optional<double> inner = inner_->secondsUntilChange();
  if (!inner) return std::nullopt;
  return std::max(*inner, std::max(0.0, interval_ - pending_));
}

}  // namespace engine
