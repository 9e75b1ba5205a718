#pragma once
// Timed actions run on nodes by the action manager: scale-to, move-to, sequence, repeat.
// Factories return autoreleased objects, like nodes: running one on a node keeps it.
#include <cstdint>
#include <optional>

#include "platform/base/geometry.h"
#include "platform/base/ref.h"

namespace engine {

class Node;

class Action : public RefCounted {
 public:
  // Binds the action to its node and takes the node's current state as the start.
  virtual void start(Node* target);
  // Advances by dt seconds; returns the time left over once the action has finished.
  virtual double step(double dt) = 0;
  virtual bool isDone() const = 0;
  // How long its node will look as it does now if nothing else happens: 0 while the action
  // moves it (every action of fixed length), none while only input can change that. An action
  // that waits says so, and lets a host that draws on request sleep.
  virtual std::optional<double> secondsUntilChange() const { return 0.0; }
  Node* target() const { return target_; }

 protected:
  Node* target_ = nullptr;
};

// An action of fixed length that maps elapsed time onto progress t in [0, 1].
class IntervalAction : public Action {
 public:
  explicit IntervalAction(double duration) : duration_(duration > 0 ? duration : 0) {}
  void start(Node* target) override;
  double step(double dt) override;
  // Frame times are sums of 1/60 s: a little slack keeps a 0.5 s action from an extra frame.
  bool isDone() const override { return elapsed_ >= duration_ - 1e-7; }
  double duration() const { return duration_; }

 protected:
  virtual void update(float t) = 0;

 private:
  double duration_;
  double elapsed_ = 0;
};

class ScaleTo : public IntervalAction {
 public:
  static ScaleTo* create(double duration, float scale) { return create(duration, scale, scale); }
  static ScaleTo* create(double duration, float scaleX, float scaleY);
  void start(Node* target) override;

 protected:
  void update(float t) override;

 private:
  ScaleTo(double duration, float sx, float sy) : IntervalAction(duration), endX_(sx), endY_(sy) {}
  float startX_ = 1, startY_ = 1, endX_, endY_;
};

class MoveTo : public IntervalAction {
 public:
  static MoveTo* create(double duration, Point to);
  void start(Node* target) override;

 protected:
  void update(float t) override;

 private:
  MoveTo(double duration, Point to) : IntervalAction(duration), end_(to) {}
  Point start_, end_;
};

// Runs its actions one after the other.
class Sequence : public Action {
 public:
  static Sequence* create(Action* first, Action* second);
  void start(Node* target) override;
  double step(double dt) override;
  bool isDone() const override { return current_ >= 2; }

 private:
  Sequence(Action* a, Action* b) : actions_{RefPtr<Action>(a), RefPtr<Action>(b)} {}
  RefPtr<Action> actions_[2];
  int current_ = 0;
};

// Runs an action `times` times; the largest count (4,294,967,295) means for ever.
class Repeat : public Action {
 public:
  static constexpr uint32_t kForever = 0xFFFFFFFFu;
  static Repeat* create(Action* inner, uint32_t times);
  void start(Node* target) override;
  double step(double dt) override;
  bool isDone() const override { return times_ != kForever && done_ >= times_; }
  uint64_t completedRuns() const { return done_; }

 private:
  Repeat(Action* inner, uint32_t times) : inner_(inner), times_(times) {}
  RefPtr<Action> inner_;
  uint32_t times_;
  uint64_t done_ = 0;
};

// Steps its action only `perSecond` times a second, each step with all the time since the last:
// the same movement sampled less often, for a slow one where the eye cannot tell, so that a
// host drawing on request draws and presents that often.
class Paced : public Action {
 public:
  static Paced* create(Action* inner, double perSecond);
  void start(Node* target) override;
  double step(double dt) override;
  bool isDone() const override { return inner_->isDone(); }
  std::optional<double> secondsUntilChange() const override;

 private:
  Paced(Action* inner, double interval) : inner_(inner), interval_(interval) {}
  RefPtr<Action> inner_;
  double interval_;
  double pending_ = 0;  // time not yet given to the inner action
};

}  // namespace engine
