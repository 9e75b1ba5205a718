#pragma once
// One-shot timers and running actions, both tied to nodes. Entries hold a reference to their
// node, so nothing fires on a freed node; a node's cleanup removes its entries. Entries of a
// node that is not running (built but not yet entered, or left) wait. Callbacks may schedule,
// cancel, stop actions or replace the scene while the update is iterating.
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/ref.h"
#include "platform/scene/actions.h"

namespace engine {

class Node;

class Scheduler {
 public:
  void scheduleOnce(Node* target, std::function<void()> callback, double delaySeconds);
  void unscheduleAll(Node* target);
  size_t pendingFor(const Node* target) const;
  void update(double dt);

 private:
  struct Timer {
    RefPtr<Node> target;
    std::function<void()> callback;
    double remaining = 0;
    bool done = false;
  };
  std::vector<std::shared_ptr<Timer>> timers_;
};

class ActionManager {
 public:
  void run(Node* target, Action* action);
  void stopAll(Node* target);
  size_t runningCount(const Node* target) const;
  void update(double dt);

 private:
  struct Running {
    RefPtr<Node> target;
    RefPtr<Action> action;
    bool removed = false;
  };
  std::vector<Running> runs_;
  bool updating_ = false;
};

}  // namespace engine
