/*
 * Checks how observers are registered, called and removed, and that a post is traced even when
 * nobody listens. Observers append to a local list, so one comparison covers who ran and in which
 * order. The integers serve only as distinct owner addresses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/notification_center.h"
#include "platform/base/trace.h"

using engine::NotificationCenter;

namespace {

constexpr const char* kForeground = "event_come_to_foreground";

TEST(NotificationCenter, PostCallsObserversOfThatNameInOrderAndTraces) {
  std::vector<std::string> traced;
  // The sink refers to the local `traced`, so it is removed before the test ends. The first field
  // carries the notification's name.
  engine::setTraceSink([&](std::string_view kind, const engine::TraceFields& fields) {
    if (kind == "notification") traced.push_back(std::get<std::string>(fields.at(0).second));
  });
  NotificationCenter center;
  std::vector<std::string> calls;
  int a = 0, b = 0;
  center.addObserver(kForeground, &a, [&] { calls.push_back("a"); });
  center.addObserver("other", &a, [&] { calls.push_back("other"); });
  center.addObserver(kForeground, &b, [&] { calls.push_back("b"); });

  center.post(kForeground);
  center.post("nobody listens");
  engine::setTraceSink({});

  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(traced, (std::vector<std::string>{kForeground, "nobody listens"}));
}

TEST(NotificationCenter, RemoveObserverAndRemoveAllFor) {
  NotificationCenter center;
  int a = 0, b = 0;
  std::vector<std::string> calls;
  const auto first = center.addObserver(kForeground, &a, [&] { calls.push_back("a1"); });
  center.addObserver(kForeground, &a, [&] { calls.push_back("a2"); });
  center.addObserver("other", &a, [&] { calls.push_back("a-other"); });
  center.addObserver(kForeground, &b, [&] { calls.push_back("b"); });

  center.removeObserver(first);
  center.removeObserver(first);  // twice is harmless
  center.post(kForeground);
  EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b"}));

  calls.clear();
  // Removes by owner across names: "a2" and "a-other" go, "b" stays.
  center.removeAllFor(&a);
  center.post(kForeground);
  center.post("other");
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
  EXPECT_FALSE(center.hasObservers("other"));
}

TEST(NotificationCenter, ObserversChangingTheListDuringPostAreSafe) {
  NotificationCenter center;
  int owner = 0, victimOwner = 0;
  std::vector<std::string> calls;
  // Declared ahead because the callback captures them by reference; both get their values before
  // the first post.
  NotificationCenter::Token self = 0, victim = 0;
  // Removes itself, removes a later observer, adds a new one and posts again.
  self = center.addObserver(kForeground, &owner, [&] {
    calls.push_back("self");
    center.removeObserver(self);
    center.removeObserver(victim);
    center.addObserver(kForeground, &owner, [&] { calls.push_back("added"); });
    center.post("nested");
  });
  center.addObserver("nested", &owner, [&] { calls.push_back("nested"); });
  victim = center.addObserver(kForeground, &victimOwner, [&] { calls.push_back("victim"); });
  center.addObserver(kForeground, &owner, [&] {
    calls.push_back("clear-all");
    center.removeAllFor(&owner);
  });

  center.post(kForeground);
  // "victim" was removed before its turn, and "added" must wait for a later post.
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "nested", "clear-all"}));

  calls.clear();
  // Nothing is left: "clear-all" also removed "added", itself and the "nested" observer, since
  // they share `owner`.
  center.post(kForeground);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
