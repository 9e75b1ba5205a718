/*
 * Keeps observers in a map keyed by growing tokens and calls those whose name matches a post. A
 * post works from a snapshot but checks the live map before each call, which lets callbacks edit
 * the map freely.
 */
#include "platform/base/notification_center.h"

#include <utility>
#include <vector>

#include "platform/base/trace.h"

namespace engine {

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Owner owner,
                                                          std::function<void()> callback) {
  // Tokens are not reused, so a stale one cannot match a later observer.
  const Token token = nextToken_++;
  observers_.emplace(token, Observer{std::move(name), owner,
                                     std::make_shared<const std::function<void()>>(
                                         std::move(callback))});
  return token;
}

// An unknown or already removed token is simply ignored.
void NotificationCenter::removeObserver(Token token) { observers_.erase(token); }

void NotificationCenter::removeAllFor(Owner owner) {
  std::erase_if(observers_, [owner](const auto& entry) { return entry.second.owner == owner; });
}

void NotificationCenter::post(std::string_view name) {
  trace("notification", {{"name", std::string(name)}});
  // A snapshot, because callbacks may change the observer list; the shared callback stays
  // alive even if its observer removes itself while it runs.
  std::vector<std::pair<Token, std::shared_ptr<const std::function<void()>>>> snapshot;
  for (const auto& [token, observer] : observers_)
    if (observer.name == name) snapshot.emplace_back(token, observer.callback);
  // The lookup skips observers that an earlier callback of this post removed; the second test
  // skips empty functions, which would throw when called.
  for (const auto& [token, callback] : snapshot)
    if (observers_.contains(token) && *callback) (*callback)();
}

bool NotificationCenter::hasObservers(std::string_view name) const {
  for (const auto& [token, observer] : observers_)
    if (observer.name == name) return true;
  return false;
}

}  // namespace engine
