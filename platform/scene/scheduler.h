#pragma once
// One-shot timers and running actions, both tied to nodes. Entries hold a reference to their
// node, so nothing fires on a freed node; a node's cleanup removes its entries. Entries of a
// node that is not running (built but not yet entered, or left) wait. Callbacks may schedule,
// cancel, stop actions or replace the scene while the update is iterating.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/ref.h"
#include "platform/scene/actions.h"

namespace engine {

class Node;

// The sooner of two wake times, none standing for never.
inline std::optional<double> sooner(std::optional<double> a, std::optional<double> b) {
  if (!a) return b;
  if (!b) return a;
  return *a < *b ? a : b;
}

class Scheduler {
 public:
  void scheduleOnce(Node* target, std::function<void()> callback, double delaySeconds);
  void unscheduleAll(Node* target);
  size_t pendingFor(const Node* target) const;
  // Until the first timer of a running node is due; none when no such timer waits.
  std::optional<double> secondsUntilNext() const;
  // Timers advance by dt; those scheduled since markKnown by freshDt (after a sleep, the time
  // slept is not theirs).
  void update(double dt) { update(dt, dt); }
  void update(double dt, double freshDt);
  // The timers now waiting were there when the host was told how long it may wait.
  void markKnown();

 private:
  struct Timer {
    RefPtr<Node> target;
    std::function<void()> callback;
    double remaining = 0;
    bool done = false;
    bool fresh = true;
  };
  std::vector<std::shared_ptr<Timer>> timers_;
};

class ActionManager {
 public:
  void run(Node* target, Action* action);
  void stopAll(Node* target);
  size_t runningCount(const Node* target) const;
  // The soonest any action on a running node changes it (Action::secondsUntilChange); none
  // when none will by itself.
  std::optional<double> secondsUntilChange() const;
  // Actions advance by dt; those run since markKnown by freshDt.
  void update(double dt) { update(dt, dt); }
  void update(double dt, double freshDt);
  void markKnown();

 private:
  struct Running {
    RefPtr<Node> target;
    RefPtr<Action> action;
    bool removed = false;
    bool fresh = true;
  };
  std::vector<Running> runs_;
  bool updating_ = false;
};

}  // namespace engine
