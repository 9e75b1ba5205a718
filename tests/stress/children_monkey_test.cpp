// Three children share a device and a monkey plays: random taps, taps on whatever is shown
// (the children's pictures, the child button, the category buttons, the cells), rough
// tracings, the back key, relaunches. Every key written must be the playing child's or the
// device's: a child's ratings, locks and history change only while that child plays.
//
// TRACEGAME_CHILDREN_EVENTS (default 3000) and TRACEGAME_MONKEY_SEED set the run;
// TRACEGAME_MONKEY_SECONDS, where set, ends it earlier on the wall clock (the long form,
// tests/stress/long/children-monkey.sh, plays 100,000 and more).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "menus/child_picker.h"
#include "menus/home_screan.h"
#include "platform/scene/sprite.h"
#include "platform/store/memory_store.h"
#include "shell/children.h"
#include "support/env_number.h"
#include "support/game_harness.h"
#include "tracing/tracing_scene.h"

namespace {

using engine::Point;
using game_test::GameHarness;

using game_test::envNumber;

// The keys a launch, the picker or the corner may write for the whole device.
bool deviceKeyTheGameWrites(const std::string& key) {
  return key == "Children_Current" || key == "Parents_Music" || key == "Parents_Sounds";
}

class ChildrenMonkey {
 public:
  explicit ChildrenMonkey(uint64_t seed) : rng_(seed) {}

  void run(long events, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (events_ < events && (seconds <= 0 || std::chrono::steady_clock::now() < deadline)) {
      if (!game_ || engine::Director::shared().hasEnded()) relaunch();
      act();
      checkWrites();
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

  long events() const { return events_; }
  long sessions() const { return sessions_; }
  const std::map<int, long>& ratingsBy() const { return ratingsBy_; }
  long picks() const { return picks_; }

 private:
  // A fresh process on the store the last one left (the first on a store with three children).
  void relaunch() {
    auto store = engine::MemoryStore::create();
    if (game_) {
      for (const auto& [key, value] : game_->store().all()) store->setString(key, value);
    } else {
      GameHarness setUp;
      setUp.launch();
      shell::renameChild(setUp.store(), 1, "Ann");
      shell::addChild(setUp.store(), "Ben");
      shell::addChild(setUp.store(), "Cleo");
      for (const auto& [key, value] : setUp.store().all()) store->setString(key, value);
    }
    store->flush();
    game_.reset();
    game_ = std::make_unique<GameHarness>(std::move(store));
    game_->launch(1024, 768);
    ++sessions_;
    playing_ = shell::lastChosenChild(game_->store()).id;
  }

  size_t pick(size_t n) { return size_t(rng_() % n); }
  float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

  void act() {
    const size_t roll = pick(100);
    if (roll < 25) {
      game_->tap(uniform(0, 1024), uniform(0, 768));
      events_ += 2;
    } else if (roll < 60) {
      std::vector<const engine::Node*> shown;
      if (engine::Scene* scene = engine::Director::shared().currentScene()) collectShown(scene, shown);
      if (!shown.empty()) game_->tapNode(shown[pick(shown.size())]);
      events_ += 2;
    } else if (roll < 75) {
      traceTheGlyph();
    } else if (roll < 97) {
      game_->wait(uniform(0, 1.2f));
      ++events_;
    } else {
      game_->back();
      ++events_;
    }
  }

  static void collectShown(const engine::Node* node, std::vector<const engine::Node*>& out) {
    if (!node->isVisible()) return;
    if (dynamic_cast<const engine::Sprite*>(node)) out.push_back(node);
    for (const auto& child : node->getChildren()) collectShown(child.get(), out);
  }

  void traceTheGlyph() {
    auto* board = game_->screen<TracingScene>();
    if (!board || board->drawingLocked()) {
      game_->wait(0.3);
      ++events_;
      return;
    }
    std::vector<Point> path;
    for (int i = 0; i < board->checkpointCount(); ++i)
      if (const engine::Node* marker = board->getChildByTag(i + 1); marker && !board->checkpointDone()[i])
        path.push_back(GameHarness::worldCentre(marker) + Point{uniform(-6, 6), uniform(-6, 6)});
    if (path.empty()) return;
    game_->downDesign(path.front());
    for (const Point& p : path) game_->moveDesign(p);
    game_->upDesign(path.back());
    events_ += long(path.size()) + 2;
  }

  // Walks the writes in their order: a pick names the child who plays from then on (the
  // picker writes Children_Current when the child changes); every other write must be that
  // child's key.
  void checkWrites() {
    for (const auto& e : game_->events) {
      if (e.kind != "store") continue;
      const std::string key = e.str("key");
      if (key == "Children_Current") {
        playing_ = std::atoi(e.str("value").c_str());
        ++picks_;
        continue;
      }
      const auto owner = shell::keyOwner(key);
      if (!owner) {
        ASSERT_TRUE(deviceKeyTheGameWrites(key)) << key << " after " << events_ << " events";
        continue;
      }
      ASSERT_EQ(*owner, playing_) << key << " written while child " << playing_ << " plays, after " << events_
                                  << " events";
      if (key.find("StarRating_") != std::string::npos) ++ratingsBy_[*owner];
    }
    game_->clearEvents();
  }

  std::mt19937_64 rng_;
  std::unique_ptr<GameHarness> game_;
  int playing_ = 1;
  long events_ = 0, sessions_ = 0, picks_ = 0;
  std::map<int, long> ratingsBy_;
};

TEST(ChildrenMonkey, NoChildsKeysAreWrittenWhileAnotherPlays) {
  const long events = envNumber("TRACEGAME_CHILDREN_EVENTS", 3000);
  const long seed = envNumber("TRACEGAME_MONKEY_SEED", 1);
  const long seconds = envNumber("TRACEGAME_MONKEY_SECONDS", 0);
  ChildrenMonkey monkey{uint64_t(seed)};
  monkey.run(events, double(seconds));
  std::string ratings;
  for (const auto& [child, n] : monkey.ratingsBy()) ratings += " child " + std::to_string(child) + "=" + std::to_string(n);
  std::printf("children monkey: seed %ld, %ld events, %ld sessions, %ld picks; ratings by:%s\n", seed, monkey.events(),
              monkey.sessions(), monkey.picks(), ratings.c_str());
  // What it did is reported; that it did check something is asked of every run.
  EXPECT_GT(monkey.picks(), 0);
}

}  // namespace
