/*
 * Gives scene tests a known starting state and the means to drive it. SetUp resets the shared
 * Director and GLView and sends trace events to a vector; a test then steps frames or sends
 * touches and reads the events back. Both singletons outlive a test, so TearDown resets them
 * again.
 */
#pragma once
// A fresh director with a null renderer and a 1024 x 768 view, and the trace captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/host_input.h"
#include "platform/base/trace.h"
#include "platform/scene/director.h"

namespace engine::testing {

struct TracedEvent {
  std::string kind;
  TraceFields fields;
  // A missing key and a value that is not a string both give an empty string.
  std::string field(const std::string& key) const {
    for (const auto& [k, v] : fields)
      if (k == key && std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
    return {};
  }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& d = Director::shared();
    d.reset();
    d.setRenderer(makeNullRenderer());
    GLView::shared().reset();
    GLView::shared().setFrameSize(1024, 768);
    // Frame and design sizes are equal, so the scale between them is 1.
    GLView::shared().setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
    d.setView(&GLView::shared());
    setTraceSink([this](std::string_view kind, const TraceFields& f) { events.push_back({std::string(kind), f}); });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture, so it must be gone before the fixture and its
    // events are destroyed.
    setTraceSink({});
    Director::shared().reset();
    GLView::shared().reset();
  }
  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) Director::shared().mainLoop(dt);
  }
  std::vector<std::string> sceneNames() const {
    std::vector<std::string> names;
    for (const auto& e : events)
      if (e.kind == "scene") names.push_back(e.field("name"));
    return names;
  }
  static void touch(void (*phase)(std::span<const host::TouchInput>), float viewX, float viewY, int id = 0) {
    const host::TouchInput t{id, viewX, viewY};
    phase({&t, 1});
  }

  std::vector<TracedEvent> events;
};

}  // namespace engine::testing
