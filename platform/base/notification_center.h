#pragma once
// Named notifications: observers register a callback under a name and are called, in the
// order they registered, each time that name is posted. Every post is traced
// ("notification" {name}). Callbacks may add or remove observers, or post again, while a
// post is running: an observer removed during a post is not called afterwards, one added
// during a post is first called by the next post.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class NotificationCenter {
 public:
  using Token = std::uint64_t;  // never 0
  // Identifies who registered, so one call removes all of an object's observers.
  using Owner = const void*;

  Token addObserver(std::string name, Owner owner, std::function<void()> callback);
  void removeObserver(Token token);
  void removeAllFor(Owner owner);
  void post(std::string_view name);

  bool hasObservers(std::string_view name) const;

 private:
  struct Observer {
    std::string name;
    Owner owner;
    std::shared_ptr<const std::function<void()>> callback;
  };
  std::map<Token, Observer> observers_;  // tokens grow, so this is registration order
  Token nextToken_ = 1;
};

}  // namespace engine
