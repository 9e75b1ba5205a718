#pragma once
// Runs the whole game in this process for a test: a fresh engine with a null renderer,
// recording audio over the staged assets and a store of the test's choosing, launched through
// the real native-initialisation entry. Time advances in frames of 1/60 s; touches go in at
// view pixels or at design points; the event trace is kept for the assertions.
//
//   GameHarness game;                 // fresh engine, in-memory store, trace captured
//   game.launch(1280, 720);           // nativeInit + the first frame
//   game.tapDesign({512, 534});       // a tap at a design point
//   game.wait(2.0);
//   EXPECT_EQ(game.scenes().back(), "LevelScreen");
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/app/host_input.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/render/renderer.h"
#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "platform/store/key_value_store.h"
#include "platform/store/memory_store.h"
#include "shell/game_globals.h"
#include "shell/native_entry.h"
#include "shell/native_entry_testing.h"

namespace game_test {

struct Event {
  std::string kind;
  engine::TraceFields fields;
  double t = 0;  // virtual time since the harness started, in seconds

  const engine::TraceValue* find(std::string_view key) const {
    for (const auto& [k, v] : fields)
      if (k == key) return &v;
    return nullptr;
  }
  // A string field ("" when absent or not a string).
  std::string str(std::string_view key) const {
    const auto* v = find(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string();
  }
  // A number field (NaN when absent).
  double num(std::string_view key) const {
    const auto* v = find(key);
    if (!v) return std::nan("");
    if (auto* d = std::get_if<double>(v)) return *d;
    if (auto* i = std::get_if<long long>(v)) return double(*i);
    return std::nan("");
  }
  bool flag(std::string_view key) const {
    const auto* v = find(key);
    return v && std::holds_alternative<bool>(*v) && std::get<bool>(*v);
  }
};

class GameHarness {
 public:
  static constexpr double kFrame = 1.0 / 60;

  // `store`: the store the game runs on; null gives a fresh in-memory one.
  explicit GameHarness(std::unique_ptr<engine::KeyValueStore> store = nullptr) {
    resetEverything();
    auto& d = engine::Director::shared();
    d.setRenderer(engine::makeNullRenderer());
    d.setAssetRoot(assetRoot());
    d.setAudio(std::make_unique<engine::Audio>(std::make_unique<engine::RecordingAudio>(), d.assets()));
    d.setStore(store ? std::move(store) : engine::MemoryStore::create());
    engine::setLogToStderr(false);
    engine::setTraceSink([this](std::string_view kind, const engine::TraceFields& fields) {
      events.push_back({std::string(kind), fields, now_});
    });
  }

  ~GameHarness() {
    engine::setTraceSink({});
    engine::setLogToStderr(true);
    resetEverything();
  }

  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  static std::filesystem::path assetRoot() {
    const char* env = std::getenv("TRACEGAME_ASSETS");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path("assets");
  }

  // Launches through the real entry, then runs one frame so the first scene is running.
  void launch(int width = 1280, int height = 720, const shell::GameSettings& settings = {}) {
    width_ = width;
    height_ = height;
    shell::nativeInit(width, height, settings);
    frame();
  }
  // The host calls the entry again: the GL context was recreated.
  void contextLost() {
    engine::Director::shared().renderer().contextLost();
    shell::nativeInit(width_, height_);
  }

  void frame(double dt = kFrame) {
    engine::host::frame(dt);
    now_ += dt;
  }
  double now() const { return now_; }
  void wait(double seconds) {
    const long n = std::lround(seconds / kFrame);
    for (long i = 0; i < n; ++i) frame();
  }

  // Touches at view pixels (origin top left).
  void down(float x, float y, int id = 0) { send(&engine::host::touchesBegan, x, y, id); }
  void move(float x, float y, int id = 0) { send(&engine::host::touchesMoved, x, y, id); }
  void up(float x, float y, int id = 0) { send(&engine::host::touchesEnded, x, y, id); }
  void tap(float x, float y, int id = 0) {
    down(x, y, id);
    up(x, y, id);
  }

  // The view pixel that shows a design point (GL points, origin bottom left).
  static engine::Point designToView(engine::Point design) {
    const auto& view = engine::GLView::shared();
    const engine::Size frameSize = view.getFrameSize();
    return {design.x * view.scaleX(), frameSize.height - design.y * view.scaleY()};
  }
  void downDesign(engine::Point p, int id = 0) { const auto v = designToView(p); down(v.x, v.y, id); }
  void moveDesign(engine::Point p, int id = 0) { const auto v = designToView(p); move(v.x, v.y, id); }
  void upDesign(engine::Point p, int id = 0) { const auto v = designToView(p); up(v.x, v.y, id); }
  void tapDesign(engine::Point p, int id = 0) {
    downDesign(p, id);
    upDesign(p, id);
  }

  // Where a node shows, in design points (the world frame): its centre and its bounds.
  static engine::Point worldCentre(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
  }
  static engine::Rect worldRect(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
  }
  void tapNode(const engine::Node* node) { tapDesign(worldCentre(node)); }

  void back() { engine::host::backKey(); }
  void background() { engine::host::enterBackground(); }
  void foreground() { engine::host::enterForeground(); }

  engine::KeyValueStore& store() { return engine::Director::shared().store(); }
  engine::Scene* scene() { return engine::Director::shared().currentScene(); }
  // The screen layer of the current scene, when it is a T.
  template <class T>
  T* screen() {
    engine::Scene* s = scene();
    if (!s || s->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(s->getChildren().front().get());
  }

  // Trace helpers.
  std::vector<Event> events;
  void clearEvents() { events.clear(); }
  std::vector<const Event*> ofKind(std::string_view kind) const {
    std::vector<const Event*> out;
    for (const auto& e : events)
      if (e.kind == kind) out.push_back(&e);
    return out;
  }
  // One string field of every event of a kind, in order.
  std::vector<std::string> fieldOf(std::string_view kind, std::string_view key) const {
    std::vector<std::string> out;
    for (const auto* e : ofKind(kind)) out.push_back(e->str(key));
    return out;
  }
  std::vector<std::string> scenes() const { return fieldOf("scene", "name"); }
  std::vector<std::string> sounds() const { return fieldOf("sound", "file"); }
  std::vector<std::string> logTexts() const { return fieldOf("log", "text"); }
  // "class.method" of every host call attempted.
  std::vector<std::string> hostCalls() const {
    std::vector<std::string> out;
    for (const auto* e : ofKind("host")) out.push_back(e->str("class") + "." + e->str("method"));
    return out;
  }
  std::vector<std::pair<std::string, std::string>> storeWrites() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto* e : ofKind("store")) out.emplace_back(e->str("key"), e->str("value"));
    return out;
  }
  size_t count(std::string_view kind) const { return ofKind(kind).size(); }
  bool hasLog(std::string_view text) const {
    for (const auto& t : logTexts())
      if (t == text) return true;
    return false;
  }

 private:
  static void resetEverything() {
    engine::Director::shared().reset();
    engine::GLView::shared().reset();
    shell::resetLaunchForTests();
    shell::resetGameGlobals();
  }
  static void send(void (*phase)(std::span<const engine::host::TouchInput>), float x, float y, int id) {
    const engine::host::TouchInput t{id, x, y};
    phase({&t, 1});
  }

  int width_ = 1280, height_ = 720;
  double now_ = 0;
};

}  // namespace game_test
