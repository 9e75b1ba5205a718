/*
 * Counts down one-shot timers and steps actions, each advancing only while its node is running. An
 * update works through the entries present when it starts: those added by a callback wait for the
 * next update, and those cancelled meanwhile carry a flag that makes the loop skip them. markKnown
 * separates older entries from fresh ones, which advance by freshDt instead of dt.
 */
#include "platform/scene/scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/node.h"

namespace engine {

namespace {
// Frame times are sums of 1/60 s; without a little slack a 0.5 s timer would wait an extra
// frame for rounding.
constexpr double kTimerSlack = 1e-7;
}  // namespace

void Scheduler::scheduleOnce(Node* target, std::function<void()> callback, double delaySeconds) {
  if (!target || !callback) return;
  // Negative, infinite and NaN delays become 0, so the timer fires on the next update that finds
  // its node running.
  if (!std::isfinite(delaySeconds) || delaySeconds < 0) delaySeconds = 0;
  auto timer = std::make_shared<Timer>();
  timer->target = target;
  timer->callback = std::move(callback);
  timer->remaining = delaySeconds;
  timers_.push_back(std::move(timer));
}

void Scheduler::unscheduleAll(Node* target) {
  // An update in progress walks its own copy of the list, so erasing alone would not stop these
  // timers; the flag does.
  for (auto& t : timers_)
    if (t->target == target) t->done = true;
  std::erase_if(timers_, [target](const auto& t) { return t->target == target; });
}

size_t Scheduler::pendingFor(const Node* target) const {
  return size_t(std::count_if(timers_.begin(), timers_.end(), [target](const auto& t) {
    return !t->done && t->target.get() == target;
  }));
}

std::optional<double> Scheduler::secondsUntilNext() const {
  std::optional<double> soonest;
  for (const auto& t : timers_)
    if (!t->done && t->target->isRunning()) soonest = sooner(soonest, std::max(0.0, t->remaining));
  return soonest;
}

void Scheduler::markKnown() {
  for (auto& t : timers_) t->fresh = false;
}

void Scheduler::update(double dt, double freshDt) {
  const auto snapshot = timers_;
  for (const auto& t : snapshot) {
    if (t->done || !t->target->isRunning()) continue;
    // With dt 10 and freshDt 0.016, a fresh 1 s timer keeps 0.984 s; counted by dt it would fire
    // at once.
    t->remaining -= t->fresh ? freshDt : dt;
    if (t->remaining > kTimerSlack) continue;
    t->done = true;
    RefPtr<Node> keepAlive = t->target;
    auto callback = std::move(t->callback);
    callback();
  }
  std::erase_if(timers_, [](const auto& t) { return t->done; });
}

void ActionManager::run(Node* target, Action* action) {
  if (!target || !action) return;
  action->start(target);
  runs_.push_back({RefPtr<Node>(target), RefPtr<Action>(action), false});
}

void ActionManager::stopAll(Node* target) {
  for (auto& r : runs_)
    if (r.target == target) r.removed = true;
  // Erasing during an update would shift the entries under its index, so update does it after its
  // loop.
  if (!updating_) std::erase_if(runs_, [](const Running& r) { return r.removed; });
}

size_t ActionManager::runningCount(const Node* target) const {
  return size_t(std::count_if(runs_.begin(), runs_.end(), [target](const Running& r) {
    return !r.removed && r.target.get() == target;
  }));
}

std::optional<double> ActionManager::secondsUntilChange() const {
  std::optional<double> soonest;
  for (const Running& r : runs_)
    if (!r.removed && r.target->isRunning()) soonest = sooner(soonest, r.action->secondsUntilChange());
  return soonest;
}

void ActionManager::markKnown() {
  for (Running& r : runs_) r.fresh = false;
}

void ActionManager::update(double dt, double freshDt) {
  updating_ = true;
  const size_t count = runs_.size();
  for (size_t i = 0; i < count; ++i) {
    if (runs_[i].removed || !runs_[i].target->isRunning()) continue;
    // A step may add actions and so reallocate runs_; the loop therefore goes by index and holds
    // its own reference to the action.
    RefPtr<Action> action = runs_[i].action;
    const double step = runs_[i].fresh ? freshDt : dt;
    action->step(step);
    if (action->isDone()) runs_[i].removed = true;
  }
  updating_ = false;
  std::erase_if(runs_, [](const Running& r) { return r.removed; });
}

}  // namespace engine
