// A clumsy, hostile player over every screen: random taps, taps on whatever is shown, drags
// that wander off the screen, rough tracings of the glyph, the back key, trips to the
// background, lost GL contexts and two fingers at once, with the game relaunched whenever the
// back key ends it. After every action the game must still be in a sound state; under the
// sanitizer build any memory fault ends the run.
//
// TRACEGAME_MONKEY_EVENTS (default 20000) and TRACEGAME_MONKEY_SEED (default 1) set the run;
// TRACEGAME_MONKEY_SECONDS, where set, ends it earlier on the wall clock, which is how the long
// form in tests/stress/long/ keeps to its time budget (up to a million events).
//
// The gate form plays only on the parents' gate (back on it at once whenever a wrong answer
// sends it home) and must never open the parents' corner; TRACEGAME_GATE_EVENTS (default
// 3000) sets its run, and the long form (tests/stress/long/gate-monkey.sh) plays a million.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "menus/home_screan.h"
#include "menus/level_screen.h"
#include "grownups/parents_gate.h"
#include "shell/screen_registry.h"
#include "platform/scene/sprite.h"
#include "shell/family.h"
#include "support/env_number.h"
#include "support/game_harness.h"
#include "tracing/tracing_scene.h"

namespace {

using engine::Point;
using game_test::GameHarness;

using game_test::envNumber;

// The menus, the words grid and its board, and every family's board.
std::set<std::string> allScreens() {
  std::set<std::string> screens = {"HomeScrean", "LevelScreen", "ParentsGate", "WordsScreen", "WordBoard"};
  for (const auto& family : shell::families())
    if (family.hasBoard() && family.category > 0) screens.insert(family.boardClass);
  return screens;
}
const std::set<std::string> kScreens = allScreens();

// More textures than any one screen shows means the cache is holding on to old screens.
constexpr size_t kMostTexturesHeld = 80;

struct Figures {
  long events = 0, sessions = 0, popups = 0, contextLosses = 0, backgrounds = 0;
  // Gate answers that were right up to digit i and wrong at it, by i.
  std::array<long, ParentsGate::kAnswerLength> nearMisses{};
  std::map<std::string, long> screens;  // entries per screen
};

class Monkey {
 public:
  // `onTheGate`: every action lands on the parents' gate.
  explicit Monkey(uint64_t seed, bool onTheGate = false) : rng_(seed), onTheGate_(onTheGate) {}

  void run(long events, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Past its count the monkey plays on (up to three times as long) until it has entered every
    // screen: eight screens share its random taps, and a short run may not reach the last one.
    const auto wanted = [&] {
      if (figures_.events < events) return true;
      return !onTheGate_ && figures_.screens.size() < kScreens.size() && figures_.events < 3 * events;
    };
    while (wanted() && (seconds <= 0 || std::chrono::steady_clock::now() < deadline)) {
      if (!game_ || engine::Director::shared().hasEnded()) relaunch();
      if (onTheGate_) backToTheGate();
      act();
      check();
      if (::testing::Test::HasFatalFailure()) return;
    }
    stoppedByTheClock_ = wanted();
  }
  const Figures& figures() const { return figures_; }
  // Whether the time budget ended the run before its count (and its screens) were done.
  bool stoppedByTheClock() const { return stoppedByTheClock_; }

 private:
  void backToTheGate() {
    auto& director = engine::Director::shared();
    // A wrong answer has switched the gate's touch off; the monkey goes straight back.
    const auto* gate = game_->screen<ParentsGate>();
    if (gate && gate->isTouchEnabled() && !director.isInTransition()) return;
    director.runWithScene(shell::sceneOf(shell::kParentsGate));
    game_->frame();
  }

  static constexpr int kSizes[][2] = {{1280, 720}, {1024, 768}, {960, 640}, {2048, 1536}, {800, 1280}};

  void relaunch() {
    game_.reset();  // a fresh process, as the host would start one
    game_ = std::make_unique<GameHarness>();
    const auto& size = kSizes[pick(std::size(kSizes))];
    width_ = float(size[0]);
    height_ = float(size[1]);
    // The sessions take the handwriting models in turn, as an adult chooses them at launch,
    // passing over a model whose boards have all been entered while another's have not.
    const auto models = shell::handwritingModels();
    auto unseenBoards = [this](const shell::HandwritingModel& model) {
      for (const shell::FamilyDescription* family : shell::familiesOffered(model.id))
        if (!figures_.screens.count(family->boardClass)) return true;
      return false;
    };
    const shell::HandwritingModel* model = &models[size_t(figures_.sessions) % models.size()];
    for (size_t k = 0; k < models.size() && !unseenBoards(*model); ++k)
      model = &models[(size_t(figures_.sessions) + k) % models.size()];
    if (!unseenBoards(*model)) model = &models[size_t(figures_.sessions) % models.size()];
    shell::GameSettings settings{.letters = model->id};
    game_->launch(size[0], size[1], settings);
    ++figures_.sessions;
    seen_ = 0;
  }

  size_t pick(size_t n) { return size_t(rng_() % n); }
  float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  Point anywhere() { return {uniform(0, width_), uniform(0, height_)}; }
  // Mostly on the screen, sometimes far off it, as broken touch screens report.
  Point wander(Point from) {
    if (pick(20) == 0) return {uniform(-1e6f, 1e6f), uniform(-1e6f, 1e6f)};
    return {from.x + uniform(-120, 120), from.y + uniform(-120, 120)};
  }

  void count(long n = 1) { figures_.events += n; }

  void act() {
    const size_t roll = pick(100);
    if (onTheGate_ && roll < 25) {
      answerAlmost();
    } else if (roll < 30) {
      const Point p = anywhere();
      game_->tap(p.x, p.y);
      count(2);
    } else if (roll < 50) {
      tapSomethingShown();
    } else if (roll < 68) {
      drag();
    } else if (roll < 76) {
      traceTheGlyph();
    } else if (roll < 90) {
      game_->wait(uniform(0, 1.5f));
      count();
    } else if (roll < 93) {
      game_->back();
      count();
    } else if (roll < 96) {
      game_->background();
      game_->wait(uniform(0, 0.5f));
      game_->foreground();
      ++figures_.backgrounds;
      count(3);
    } else if (roll < 98) {
      game_->contextLost();
      ++figures_.contextLosses;
      count();
    } else {
      // Two fingers: the second lands and lifts while the first is down.
      const Point a = anywhere(), b = anywhere();
      game_->down(a.x, a.y, 0);
      game_->down(b.x, b.y, 1);
      game_->move(a.x + 5, a.y + 5, 0);
      game_->up(b.x, b.y, 1);
      game_->up(a.x + 5, a.y + 5, 0);
      count(5);
    }
  }

  // The named digits in order up to a random one, then a wrong digit there: every depth of a
  // near miss must send the gate home, and a gate that took any digit would open at once.
  void answerAlmost() {
    auto* gate = game_->screen<ParentsGate>();
    if (!gate || !gate->isTouchEnabled() || gate->answered != 0) return;
    const int depth = int(pick(ParentsGate::kAnswerLength));
    for (int i = 0; i < depth; ++i) game_->tapNode(gate->digitButtons[gate->answer[i]]);
    int wrong = int(pick(9));
    if (wrong >= gate->answer[depth]) ++wrong;
    game_->tapNode(gate->digitButtons[wrong]);
    // Long enough for any scene change the answer started to run, before the monkey goes back.
    game_->wait(1.6);
    ++figures_.nearMisses[depth];
    count(2 * (depth + 1) + 1);
  }

  // A tap on the centre of a random visible sprite of the screen: buttons, cells, pencils,
  // popup buttons, and everything else.
  void tapSomethingShown() {
    std::vector<const engine::Node*> shown;
    if (engine::Scene* scene = engine::Director::shared().currentScene()) collectShown(scene, shown);
    if (shown.empty()) return;
    game_->tapNode(shown[pick(shown.size())]);
    count(2);
  }
  static void collectShown(const engine::Node* node, std::vector<const engine::Node*>& out) {
    if (!node->isVisible()) return;
    if (dynamic_cast<const engine::Sprite*>(node)) out.push_back(node);
    for (const auto& child : node->getChildren()) collectShown(child.get(), out);
  }

  void drag() {
    Point p = anywhere();
    game_->down(p.x, p.y);
    const int moves = 1 + int(pick(12));
    for (int i = 0; i < moves; ++i) {
      p = wander(p);
      game_->move(p.x, p.y);
      if (pick(3) == 0) game_->frame();
    }
    game_->up(p.x, p.y);
    count(moves + 2);
  }

  // On the grid, the first glyph's cell, which is always open: a child who knows the way to
  // a board. Elsewhere a drag.
  void openTheFirstGlyph() {
    auto* grid = game_->screen<LevelScreen>();
    const engine::Node* cell = grid && grid->gridLayer ? grid->gridLayer->getChildByTag(1) : nullptr;
    if (!cell) return drag();
    game_->tapNode(cell);
    count(2);
  }

  // Through the checkpoint markers of the board, in their order, with a shaky finger.
  void traceTheGlyph() {
    auto* board = game_->screen<TracingScene>();
    if (!board) return openTheFirstGlyph();
    if (board->drawingLocked()) return drag();
    std::vector<Point> path;
    for (int i = 0; i < board->checkpointCount(); ++i)
      if (const engine::Node* marker = board->getChildByTag(i + 1); marker && !board->checkpointDone()[i])
        path.push_back(GameHarness::worldCentre(marker) + Point{uniform(-8, 8), uniform(-8, 8)});
    if (path.empty()) return drag();
    game_->downDesign(path.front());
    for (const Point& p : path) game_->moveDesign(p);
    game_->upDesign(path.back());
    count(long(path.size()) + 2);
  }

  void check() {
    auto& director = engine::Director::shared();
    const auto& events = game_->events;
    for (; seen_ < events.size(); ++seen_) {
      if (events[seen_].kind != "scene") continue;
      const std::string name = events[seen_].str("name");
      ASSERT_NE(name, "ParentsCorner") << "the monkey got past the parents' gate after " << figures_.events << " events";
      ASSERT_TRUE(kScreens.count(name)) << "unknown screen " << name;
      ++figures_.screens[name];
      popupCounted_ = false;
    }
    game_->clearEvents();
    seen_ = 0;
    if (director.hasEnded()) return;
    ASSERT_TRUE(director.currentScene()) << "no scene after " << figures_.events << " events";
    if (auto* board = game_->screen<TracingScene>()) {
      const int last = WhichCatagory == 3 ? 11 : 26;
      ASSERT_TRUE(alphabetCNT >= 1 && alphabetCNT <= last) << alphabetCNT;
      if (board->drawingLocked() && !popupCounted_) {
        popupCounted_ = true;
        ++figures_.popups;
      }
    }
    ASSERT_LE(director.textureCache().size(), kMostTexturesHeld) << "after " << figures_.events << " events";
  }

  std::mt19937_64 rng_;
  bool onTheGate_ = false;
  bool stoppedByTheClock_ = false;
  std::unique_ptr<GameHarness> game_;
  float width_ = 1280, height_ = 720;
  size_t seen_ = 0;
  bool popupCounted_ = false;
  Figures figures_;
};

TEST(Monkey, EveryScreenSurvivesAClumsyAndHostilePlayer) {
  const long events = envNumber("TRACEGAME_MONKEY_EVENTS", 20000);
  const long seed = envNumber("TRACEGAME_MONKEY_SEED", 1);
  const long seconds = envNumber("TRACEGAME_MONKEY_SECONDS", 0);
  Monkey monkey{uint64_t(seed)};
  monkey.run(events, double(seconds));
  const Figures& f = monkey.figures();
  std::string screens;
  for (const auto& [name, n] : f.screens) screens += " " + name + "=" + std::to_string(n);
  std::printf("monkey: seed %ld, %ld events, %ld sessions, %ld popups, %ld context losses, %ld backgrounds;"
              " screens entered:%s\n",
              seed, f.events, f.sessions, f.popups, f.contextLosses, f.backgrounds, screens.c_str());
  // A run its time budget cut short has proved the game sound for as long as it ran; reaching
  // every screen is asked of a run that had its count.
  if (monkey.stoppedByTheClock()) {
    std::printf("monkey: stopped by its time budget after %ld of %ld events\n", f.events, events);
    return;
  }
  EXPECT_EQ(f.screens.size(), kScreens.size()) << "not every screen was reached:" << screens;
  EXPECT_GT(f.popups, 0);
}

// Random taps and strokes on the gate never open the corner; the written answer does.
TEST(Monkey, NeverGetsPastTheParentsGate) {
  const long events = envNumber("TRACEGAME_GATE_EVENTS", 3000);
  const long seed = envNumber("TRACEGAME_MONKEY_SEED", 1);
  const long seconds = envNumber("TRACEGAME_MONKEY_SECONDS", 0);
  Monkey monkey{uint64_t(seed), true};
  monkey.run(events, double(seconds));
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const Figures& f = monkey.figures();
  std::string misses;
  for (long n : f.nearMisses) misses += " " + std::to_string(n);
  std::printf("monkey on the gate: seed %ld, %ld events, %ld gates entered, near misses by depth:%s\n", seed,
              f.events, f.screens.count("ParentsGate") ? f.screens.at("ParentsGate") : 0, misses.c_str());
  // A run cut short by its budget has proved the gate for what it did, which is printed above;
  // a run that had its count must have tried a near miss at every depth.
  if (monkey.stoppedByTheClock())
    std::printf("monkey on the gate: stopped by its time budget after %ld of %ld events\n", f.events, events);
  else
    for (int depth = 0; depth < ParentsGate::kAnswerLength; ++depth)
      EXPECT_GT(f.nearMisses[depth], 0) << "no near miss " << depth << " digits deep";

  GameHarness game;
  game.launch();
  engine::Director::shared().runWithScene(shell::sceneOf(shell::kParentsGate));
  game.frame();
  auto* gate = game.screen<ParentsGate>();
  ASSERT_NE(gate, nullptr);
  game.clearEvents();
  for (int digit : gate->answer) game.tapNode(gate->digitButtons[digit]);
  game.wait(1.2);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"ParentsCorner"});
}

}  // namespace
