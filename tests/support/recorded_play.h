#pragma once
// Plays the game in this process on the null renderer and writes down every input as a
// headless-player script, so that the same play can be replayed by the player (through GL, in
// a process of its own) and measured from outside. Touches are rounded to the script's two
// decimals before the game sees them, so the replay is the same play.
// Run with TRACEGAME_ASSETS pointing at the staged assets (build/assets).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "menus/home_screan.h"
#include "menus/level_screen.h"
#include "grownups/parents_corner.h"
#include "grownups/parents_gate.h"
#include "platform/app/host_input.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/render/renderer.h"
#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "platform/scene/sprite.h"
#include "platform/store/memory_store.h"
#include "shell/game_globals.h"
#include "shell/game_settings.h"
#include "shell/native_entry.h"
#include "shell/native_entry_testing.h"
#include "tracing/tracing_scene.h"
#include "fresh_launch.h"

namespace bench {

class RecordedPlay {
 public:
  static constexpr int kWidth = 1024, kHeight = 768;
  // The parents' gate shuffles from a random seed unless told one; the replay is told this
  // one too (the player's --gate-seed), or a digit right in the play is wrong in the replay.
  static constexpr unsigned kGateSeed = 7;

  static std::filesystem::path assetRoot() {
    const char* env = std::getenv("TRACEGAME_ASSETS");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path("build/assets");
  }

  // A fresh launch, as a new process (or Android relaunching an ended game) makes one.
  RecordedPlay() {
    test_support::prepareFreshLaunch(assetRoot());
    engine::setTraceSink([this](std::string_view kind, const engine::TraceFields& fields) {
      if (kind == "scene") screens_.push_back(screenAt(frames_, std::get<std::string>(fields.at(0).second)));
      if (kind == "exit") screens_.push_back(screenAt(frames_, "exit"));
    });
    shell::nativeInit(kWidth, kHeight, shell::GameSettings{.gateSeed = kGateSeed});
    frame();
  }
  ~RecordedPlay() {
    engine::setTraceSink({});
    engine::Director::shared().reset();
  }
  RecordedPlay(const RecordedPlay&) = delete;
  RecordedPlay& operator=(const RecordedPlay&) = delete;

  const std::string& script() const { return script_; }
  long events() const { return events_; }
  // The screens the play went through ("frame name", "exit" when the game ended), for
  // comparing with a replay's.
  const std::vector<std::string>& screens() const { return screens_; }

  // The same list from a headless player's event log: the replay followed the play when the
  // two are equal.
  static std::vector<std::string> screensInEventLog(const std::filesystem::path& events) {
    std::vector<std::string> out;
    std::ifstream in(events);
    const std::string scene = "\"kind\":\"scene\",\"name\":\"", exit = "\"kind\":\"exit\"";
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("{\"t\":", 0) != 0) continue;
      const long frame = std::lround(std::atof(line.c_str() + 5) * 60);
      if (const size_t at = line.find(scene); at != std::string::npos)
        out.push_back(screenAt(frame, line.substr(at + scene.size(), line.find('"', at + scene.size()) - at - scene.size())));
      else if (line.find(exit) != std::string::npos)
        out.push_back(screenAt(frame, "exit"));
    }
    return out;
  }
  // Where two such lists part: the frame of the first entry that differs, or -1.
  static long partedAtFrame(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
      if (i >= a.size() || i >= b.size() || a[i] != b[i]) return std::atol((i < a.size() ? a : b)[i].c_str());
    return -1;
  }

  // Every board, as a child would tour them: a category on the home screen, its first cell,
  // the top bar's next button through every glyph, home. Returns the texture bytes the
  // renderer holds on each board.
  std::vector<uint64_t> tourEveryBoard() {
    std::vector<uint64_t> held;
    wait(1);
    for (int category = 1; category <= 3; ++category) {
      auto* home = screen<HomeScrean>();
      if (!home) return held;
      tap(category == 1 ? home->capitalButton : category == 2 ? home->smallButton : home->numberButton);
      wait(1.7);
      auto* level = screen<LevelScreen>();
      if (!level) return held;
      wait(1.2);  // the grid's entry scroll
      tap(level->gridLayer->getChildByTag(1));
      wait(1.7);
      for (auto* board = screen<TracingScene>(); board; board = screen<TracingScene>()) {
        held.push_back(engine::Director::shared().renderer().textureBytes());
        if (alphabetCNT == (category == 3 ? 11 : 26)) {
          tap(board->homeButton());
          wait(1.7);
          break;
        }
        tap(board->nextButton());
        wait(1.7);
      }
    }
    return held;
  }

  // Home, a board with a stroke on it, the level screen, home, and the back key that ends the
  // game. True when it went so.
  bool playOneBoardAndEnd() {
    wait(1);
    auto* home = screen<HomeScrean>();
    if (!home) return false;
    tap(home->capitalButton);
    wait(2.9);
    auto* level = screen<LevelScreen>();
    if (!level) return false;
    tap(level->gridLayer->getChildByTag(1));
    wait(1.7);
    if (!screen<TracingScene>()) return false;
    down(designToView({400, 300}));
    for (int i = 1; i <= 20; ++i) move(designToView({400.f + 10 * i, 300.f + 5 * i}));
    up(designToView({600, 400}));
    wait(0.5);
    for (int screens = 0; screens < 3; ++screens) {
      back();
      wait(1.7);
    }
    return engine::Director::shared().hasEnded();
  }

  // A grown-up through the parents' gate: the gear on the home screen, the digits the gate
  // asks for, in order. True when the parents' corner opened.
  bool openTheParentsCorner() {
    wait(1);
    auto* home = screen<HomeScrean>();
    if (!home) return false;
    tap(home->parentsButton);
    wait(1);
    auto* gate = screen<ParentsGate>();
    if (!gate) return false;
    for (int digit : gate->answer) {
      tap(gate->digitButtons[size_t(digit)]);
      wait(0.2);
    }
    wait(1);
    return screen<ParentsCorner>() != nullptr;
  }

  // A clumsy player for `events` script lines: taps anywhere and on whatever is shown, drags
  // that wander (off the screen too), rough tracings, short waits, the back key (never on the
  // home screen, where it would end the game), trips to the background and lost contexts.
  void monkey(long events, uint64_t seed) {
    std::mt19937_64 rng(seed);
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto anywhere = [&] { return engine::Point{uniform(0, kWidth), uniform(0, kHeight)}; };
    while (events_ < events) {
      const size_t roll = pick(100);
      if (roll < 30) {
        const engine::Point p = anywhere();
        down(p);
        up(p);
      } else if (roll < 50) {
        std::vector<const engine::Node*> shown;
        if (engine::Scene* scene = engine::Director::shared().currentScene()) collectShown(scene, shown);
        if (!shown.empty()) tap(shown[pick(shown.size())]);
      } else if (roll < 70) {
        engine::Point p = anywhere();
        down(p);
        for (int i = 0, moves = 1 + int(pick(12)); i < moves; ++i) {
          p = pick(20) == 0 ? engine::Point{uniform(-1e4f, 1e4f), uniform(-1e4f, 1e4f)}
                            : engine::Point{p.x + uniform(-120, 120), p.y + uniform(-120, 120)};
          move(p);
          if (pick(3) == 0) wait(1.0 / 60);
        }
        up(p);
      } else if (roll < 80) {
        traceTheGlyph([&] { return engine::Point{uniform(-8, 8), uniform(-8, 8)}; });
      } else if (roll < 92) {
        wait(std::round(uniform(0, 0.25f) * 60) / 60);
      } else if (roll < 95) {
        if (!screen<HomeScrean>()) back();
      } else if (roll < 98) {
        background();
        wait(std::round(uniform(0, 0.25f) * 60) / 60);
        foreground();
      } else {
        contextLost();
      }
    }
  }

 private:
  template <class T>
  T* screen() {
    engine::Scene* s = engine::Director::shared().currentScene();
    return s && !s->getChildren().empty() ? dynamic_cast<T*>(s->getChildren().front().get()) : nullptr;
  }
  static void collectShown(const engine::Node* node, std::vector<const engine::Node*>& out) {
    if (!node->isVisible()) return;
    if (dynamic_cast<const engine::Sprite*>(node)) out.push_back(node);
    for (const auto& child : node->getChildren()) collectShown(child.get(), out);
  }
  static engine::Point designToView(engine::Point design) {
    const auto& view = engine::GLView::shared();
    return {design.x * view.scaleX(), view.getFrameSize().height - design.y * view.scaleY()};
  }
  static engine::Point worldCentre(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
  }

  // Through the board's unhit checkpoint markers in their order, with a shaky finger.
  template <class Shake>
  void traceTheGlyph(Shake shake) {
    auto* board = screen<TracingScene>();
    if (!board || board->drawingLocked()) return;
    std::vector<engine::Point> path;
    for (int i = 0; i < board->checkpointCount(); ++i)
      if (const engine::Node* marker = board->getChildByTag(i + 1); marker && !board->checkpointDone()[size_t(i)])
        path.push_back(designToView(worldCentre(marker) + shake()));
    if (path.empty()) return;
    down(path.front());
    for (const engine::Point& p : path) move(p);
    up(path.back());
  }

  void tap(const engine::Node* node) {
    if (!node) return;
    const engine::Point p = designToView(worldCentre(node));
    down(p);
    up(p);
  }
  void down(engine::Point p) { touch("down", &engine::host::touchesBegan, p); }
  void move(engine::Point p) { touch("move", &engine::host::touchesMoved, p); }
  void up(engine::Point p) { touch("up", &engine::host::touchesEnded, p); }
  void touch(const char* kind, void (*phase)(std::span<const engine::host::TouchInput>), engine::Point p) {
    char line[96];
    std::snprintf(line, sizeof line, "%s %.2f %.2f\n", kind, double(p.x), double(p.y));
    float x = 0, y = 0;
    std::sscanf(line + std::strlen(kind), "%f %f", &x, &y);
    const engine::host::TouchInput t{0, x, y};
    phase({&t, 1});
    record(line);
  }
  void back() {
    engine::host::backKey();
    record("back\n");
  }
  void background() {
    engine::host::enterBackground();
    record("background\n");
  }
  void foreground() {
    engine::host::enterForeground();
    record("foreground\n");
  }
  void contextLost() {
    engine::Director::shared().renderer().contextLost();
    shell::nativeInit(kWidth, kHeight);
    record("context-lost\n");
  }
  void wait(double seconds) {
    const long frames = std::lround(seconds * 60);
    for (long f = 0; f < frames && !engine::Director::shared().hasEnded(); ++f) frame();
    record("wait " + std::to_string(seconds) + "\n");
  }
  // The player's clock: an event's time is that of the frames before it.
  void frame() {
    engine::host::frame(1.0 / 60);
    ++frames_;
  }
  static std::string screenAt(long frame, const std::string& name) { return std::to_string(frame) + " " + name; }
  void record(const std::string& line) {
    script_ += line;
    ++events_;
  }

  std::string script_;
  long events_ = 0;
  long frames_ = 0;
  std::vector<std::string> screens_;
};

}  // namespace bench
