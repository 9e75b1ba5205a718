#include "platform/scene/input_dispatcher.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/scene/layer.h"

namespace engine {

namespace {
// Beyond this a coordinate is nonsense from the platform; clamping keeps later arithmetic
// finite.
constexpr float kMaxCoordinate = 1e6f;
}  // namespace

void InputDispatcher::add(std::vector<Entry>& list, Layer* layer) {
  for (auto& e : list)
    if (e.layer == layer && !e.removed) return;
  list.push_back({RefPtr<Layer>(layer), false});
}

void InputDispatcher::remove(std::vector<Entry>& list, Layer* layer) {
  for (auto& e : list)
    if (e.layer == layer) e.removed = true;
  // Outside a dispatch nothing iterates the list, so let go of the layer at once.
  if (!dispatching_) std::erase_if(list, [](const Entry& e) { return e.removed; });
}

void InputDispatcher::addTouchHandler(Layer* layer) { add(touchHandlers_, layer); }
void InputDispatcher::removeTouchHandler(Layer* layer) { remove(touchHandlers_, layer); }
void InputDispatcher::addKeyHandler(Layer* layer) { add(keyHandlers_, layer); }
void InputDispatcher::removeKeyHandler(Layer* layer) { remove(keyHandlers_, layer); }

bool InputDispatcher::hasTouchHandler(const Layer* layer) const {
  return std::any_of(touchHandlers_.begin(), touchHandlers_.end(),
                     [layer](const Entry& e) { return e.layer.get() == layer && !e.removed; });
}

void InputDispatcher::clear() {
  touchHandlers_.clear();
  keyHandlers_.clear();
  touches_.clear();
  withheld_.clear();
}

void InputDispatcher::withholdActiveTouches() {
  for (const auto& [id, touch] : touches_) withheld_.insert(id);
}

void InputDispatcher::dispatchTouches(Phase phase, std::span<const host::TouchInput> inputs, bool deliver) {
  std::vector<Touch*> set;
  std::vector<int> finished;
  for (const auto& in : inputs) {
    if (!std::isfinite(in.x) || !std::isfinite(in.y)) {
      log("input: touch %d with a non-finite location ignored", in.id);
      continue;
    }
    const Point view = clampToView_(
        {std::clamp(in.x, -kMaxCoordinate, kMaxCoordinate), std::clamp(in.y, -kMaxCoordinate, kMaxCoordinate)});
    const Point gl = viewToGL_(view);
    auto it = touches_.find(in.id);
    if (phase == Phase::Began || it == touches_.end()) {
      // A move or lift of a touch never seen beginning has no beginning its handler saw either.
      // One that begins in a letterbox band is withheld to its end.
      const bool takes = !takesTouchAt_ || takesTouchAt_({in.x, in.y});
      if (phase == Phase::Began && deliver && takes) withheld_.erase(in.id);
      else withheld_.insert(in.id);
      Touch t;
      t.id_ = in.id;
      t.view_ = view;
      t.location_ = t.previous_ = t.start_ = gl;
      it = touches_.insert_or_assign(in.id, t).first;
    } else {
      it->second.previous_ = it->second.location_;
      it->second.location_ = gl;
      it->second.view_ = view;
    }
    if (!withheld_.contains(in.id)) set.push_back(&it->second);
    if (phase == Phase::Ended || phase == Phase::Cancelled) finished.push_back(in.id);
  }

  if (deliver && !set.empty()) {
    ++dispatching_;
    const TouchSet touchSet(set);
    auto snapshot = touchHandlers_;
    std::stable_sort(snapshot.begin(), snapshot.end(), [](const Entry& a, const Entry& b) {
      return a.layer->touchPriority() < b.layer->touchPriority();
    });
    for (const auto& entry : snapshot) {
      Layer* layer = entry.layer.get();
      if (!hasTouchHandler(layer) || !layer->isTouchEnabled()) continue;
      switch (phase) {
        case Phase::Began: layer->onTouchesBegan(touchSet); break;
        case Phase::Moved: layer->onTouchesMoved(touchSet); break;
        case Phase::Ended: layer->onTouchesEnded(touchSet); break;
        case Phase::Cancelled: layer->onTouchesCancelled(touchSet); break;
      }
    }
    --dispatching_;
  }
  for (int id : finished) {
    touches_.erase(id);
    withheld_.erase(id);
  }
  if (!dispatching_) std::erase_if(touchHandlers_, [](const Entry& e) { return e.removed; });
}

void InputDispatcher::dispatchBackKey(const std::function<bool(Layer*)>& accepts) {
  ++dispatching_;
  const auto snapshot = keyHandlers_;
  for (const auto& entry : snapshot) {
    Layer* layer = entry.layer.get();
    const bool live = std::any_of(keyHandlers_.begin(), keyHandlers_.end(),
                                  [layer](const Entry& e) { return e.layer.get() == layer && !e.removed; });
    if (!live || !layer->isKeypadEnabled() || !accepts(layer)) continue;
    layer->onBackKey();
  }
  --dispatching_;
  if (!dispatching_) std::erase_if(keyHandlers_, [](const Entry& e) { return e.removed; });
}

bool InputDispatcher::backKeyWouldReach(const std::function<bool(const Layer*)>& test) const {
  return std::any_of(keyHandlers_.begin(), keyHandlers_.end(), [&test](const Entry& e) {
    return !e.removed && e.layer->isKeypadEnabled() && test(e.layer.get());
  });
}

}  // namespace engine
