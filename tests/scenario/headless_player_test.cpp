// The headless player as a program: scripts in, event log, shots and the store out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/render/image.h"
#include "support/families.h"
#include "support/small_file_system.h"
#include "tracing/family.h"
#include "tracing/stroke_guide.h"

namespace {

namespace fs = std::filesystem;

struct PlayerRun {
  int status = -1;
  std::string output;  // stdout and stderr
  std::vector<std::string> events;
};

class HeadlessPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tracegame-player-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  PlayerRun play(const std::string& script, const std::string& extra = "") {
    std::ofstream(dir / "script.txt") << script;
    const char* bin = std::getenv("TRACEGAME_BIN_DIR");
    const std::string cmd = std::string(bin ? bin : "build/bin") + "/tracegame-headless --script " +
                            (dir / "script.txt").string() + " --events " + (dir / "events.jsonl").string() +
                            " --shots " + (dir / "shots").string() + " --store " + (dir / "store.db").string() +
                            " " + extra + " 2>&1";
    PlayerRun run;
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
    const int raw = ::pclose(p);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(dir / "events.jsonl");
    for (std::string line; std::getline(in, line);) run.events.push_back(line);
    return run;
  }
  static bool hasEvent(const PlayerRun& r, const std::string& fragment) {
    for (const auto& e : r.events)
      if (e.find(fragment) != std::string::npos) return true;
    return false;
  }
  static size_t countEvents(const PlayerRun& r, const std::string& fragment) {
    size_t n = 0;
    for (const auto& e : r.events)
      if (e.find(fragment) != std::string::npos) ++n;
    return n;
  }

  fs::path dir;
};

TEST_F(HeadlessPlayer, ABadScriptLineIsAnErrorNamingTheLineBeforeAnythingRuns) {
  const PlayerRun r = play("wait 1\nshot home.png\nfly 3 4\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("line 3: unknown command \"fly\""), std::string::npos) << r.output;
  EXPECT_TRUE(r.events.empty());
  EXPECT_FALSE(fs::exists(dir / "shots" / "home.png"));
}

TEST_F(HeadlessPlayer, AScriptThatIsAFolderIsAnError) {
  const char* bin = std::getenv("TRACEGAME_BIN_DIR");
  const std::string cmd = std::string(bin ? bin : "build/bin") + "/tracegame-headless --no-render --script " +
                          dir.string() + " >/dev/null 2>&1";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
}

// An event log or a shot that cannot be written is an error naming the file, not a quiet
// success.
TEST_F(HeadlessPlayer, AnUnwritableEventLogOrShotIsAnErrorNamingTheFile) {
  std::ofstream(dir / "blocker") << "a file, not a folder";
  test_support::SmallFileSystem full(dir / "full", "64k");
  if (full.unavailable().empty()) full.fill();
  const std::string noShot = "wait 0.2\n", shot = "wait 0.2\nshot home.png\n";
  struct Case {
    const char* what;
    std::string script, extra, named;
    int status;
  } cases[] = {
      {"events to a full device", noShot, "--no-render --events /dev/full", "/dev/full", 1},
      {"events into a folder that cannot be", noShot, "--no-render --events " + (dir / "blocker" / "e.jsonl").string(),
       (dir / "blocker" / "e.jsonl").string(), 2},
      {"shots into a folder that cannot be made", shot, "--no-render --shots " + (dir / "blocker" / "shots").string(),
       (dir / "blocker" / "shots").string(), 2},
      {"a shot on a full disk", shot, "--shots " + full.path().string(), (full.path() / "home.png").string(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c == &cases[3] && !full.unavailable().empty()) {
      std::cout << "skipped: no small file system to fill: " << full.unavailable() << "\n";
      continue;
    }
    const PlayerRun r = play(c.script, c.extra);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.named), std::string::npos) << r.output;
  }
}

TEST_F(HeadlessPlayer, StartsOnTheHomeScreenWithMusicAndWritesShotsAndTheStore) {
  const PlayerRun r = play("wait 1\nshot home.png\n", "--dump-store");
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_FALSE(r.events.empty());
  EXPECT_TRUE(hasEvent(r, R"("kind":"scene","name":"HomeScrean")"));
  EXPECT_TRUE(hasEvent(r, R"("kind":"music","file":"LEVEL SCREEN.mp3","loop":true)"));
  EXPECT_TRUE(hasEvent(r, R"("kind":"sound","file":"StartVocalMain.mp3")"));
  EXPECT_TRUE(hasEvent(r, R"("kind":"log","tag":"engine","text":"SCREEN SIZE WIDTH : 1280")"));
  EXPECT_NE(r.output.find("CapitalLetter_Lock_0=1"), std::string::npos);
  EXPECT_NE(r.output.find("FirstTimeRunApp=true"), std::string::npos);

  const auto shot = engine::loadImageFile(dir / "shots" / "home.png");
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 1280);
  EXPECT_EQ(shot->height, 720);
  // A real picture, not a cleared frame: many distinct colours.
  std::set<uint32_t> colours;
  for (size_t i = 0; i < shot->pixels.size(); i += 4 * 97)
    colours.insert(uint32_t(shot->pixels[i]) << 16 | uint32_t(shot->pixels[i + 1]) << 8 | shot->pixels[i + 2]);
  EXPECT_GT(colours.size(), 50u);
}

TEST_F(HeadlessPlayer, ASecondRunKeepsProgressAndSeedsNothing) {
  ASSERT_EQ(play("wait 0.2\n").status, 0);
  const PlayerRun second = play("wait 0.2\n");
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(countEvents(second, R"("kind":"store")"), 0u);
}

TEST_F(HeadlessPlayer, TheBackKeyOnTheHomeScreenEndsTheRun) {
  const PlayerRun r = play("wait 1\nback\nwait 5\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.events.back().find(R"("kind":"exit")") != std::string::npos, true) << r.events.back();
}

// After a 1280 x 720 launch the window grows to 1920 x 1080, the same shape: the frame fills
// it. Then it stands upright: the launch's layout in a centred 16:9 box, black bands above and
// below that take no touch, and the capital button where the box puts it.
TEST_F(HeadlessPlayer, AResizedSurfaceKeepsTheLaunchWindowsShape) {
  const PlayerRun r = play("wait 1\nresize 1920 1080\nwait 0.2\nshot wide.png\nresize 720 1280\nwait 0.2\n"
                           "shot upright.png\ndown 360 200\nup 360 200\nwait 1\ndown 360 560\nup 360 560\nwait 2.2\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(countEvents(r, R"("kind":"scene")"), 2u);
  EXPECT_EQ(countEvents(r, R"("kind":"sound","file":"Other button.mp3")"), 1u);
  EXPECT_TRUE(hasEvent(r, R"("kind":"scene","name":"LevelScreen")"));
  struct Probe {
    int x, y;
    bool black;
  };
  const struct {
    const char* file;
    int width, height;
    std::vector<Probe> probes;
  } shots[] = {
      {"wide.png", 1920, 1080, {{3, 540, false}, {1916, 540, false}, {960, 3, false}}},  // filled to every edge
      {"upright.png", 720, 1280, {{360, 100, true}, {360, 1200, true}, {360, 445, false}}},
  };
  for (const auto& s : shots) {
    SCOPED_TRACE(s.file);
    const auto shot = engine::loadImageFile(dir / "shots" / s.file);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, s.width);
    ASSERT_EQ(shot->height, s.height);
    for (const Probe& p : s.probes) {
      const uint8_t* px = &shot->pixels[(size_t(p.y) * size_t(s.width) + size_t(p.x)) * 4];
      const int sum = int(px[0]) + px[1] + px[2];
      if (p.black) EXPECT_EQ(sum, 0) << p.x << "," << p.y;
      else EXPECT_GT(sum, 100) << p.x << "," << p.y;
    }
  }
}

TEST_F(HeadlessPlayer, BackgroundMutesAndForegroundRestoresAndContextLossKeepsGoing) {
  const PlayerRun r = play("wait 1\nbackground\nwait 1\nforeground\ncontext-lost\nwait 0.5\nshot after.png\n");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(hasEvent(r, R"("kind":"volume","music":0,"effects":0)"));
  EXPECT_TRUE(hasEvent(r, R"("kind":"volume","music":1,"effects":1)"));
  EXPECT_EQ(countEvents(r, R"("name":"event_come_to_foreground")"), 1u);
  EXPECT_EQ(countEvents(r, R"("kind":"scene")"), 1u);
  const auto shot = engine::loadImageFile(dir / "shots" / "after.png");
  ASSERT_TRUE(shot);
}

}  // namespace

namespace {

// Pixels that differ by more than `tolerance` in any channel.
size_t differingPixels(const engine::Image& a, const engine::Image& b, int tolerance) {
  if (a.width != b.width || a.height != b.height) return SIZE_MAX;
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > tolerance) {
        ++n;
        break;
      }
  return n;
}

// View pixels of a 1280 x 720 window for a design point of the 1024 x 768 frame.
std::string at(float x, float y) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f %.1f", x * 1.25f, (768 - y) * 0.9375f);
  return buf;
}

}  // namespace

TEST_F(HeadlessPlayer, PaintAndTheGlyphMaskSurviveALostContext) {
  std::string script = "wait 1\ndown " + at(512, 534) + "\nup " + at(512, 534) + "\nwait 2.6\n";
  script += "down " + at(135, 572) + "\nup " + at(135, 572) + "\nwait 2\nshot fresh.png\n";
  // Down the left leg of A, the finger held where the paint lands on the line.
  const float x0 = 488 + 7.5f, y0 = 635 + 15, x1 = 378 + 7.5f, y1 = 344 + 15;
  for (int i = 0; i <= 40; ++i) {
    const float t = i / 40.f;
    script += (i == 0 ? "down " : "move ") + at(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t) + "\n";
  }
  script += "wait 0.2\nshot painted.png\ncontext-lost\nwait 0.2\nshot restored.png\n";
  const PlayerRun r = play(script);
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_TRUE(hasEvent(r, R"("kind":"scene","name":"DrawCapitalA")"));
  EXPECT_EQ(countEvents(r, R"("name":"event_come_to_foreground")"), 1u);
  const auto fresh = engine::loadImageFile(dir / "shots" / "fresh.png");
  const auto painted = engine::loadImageFile(dir / "shots" / "painted.png");
  const auto restored = engine::loadImageFile(dir / "shots" / "restored.png");
  ASSERT_TRUE(fresh && painted && restored);
  // The stroke shows (a leg of a glyph is thousands of pixels) ...
  EXPECT_GT(differingPixels(*fresh, *painted, 60), 4000u);
  // ... and the new context shows the same board, paint, mask and all.
  EXPECT_LT(differingPixels(*painted, *restored, 12), 200u);
}

// Halfway through the first stroke of A the star and its trail show on the board, and only
// around that stroke; with --no-demo the same moment shows the plain board.
TEST_F(HeadlessPlayer, NoDemoGivesThePlainBoardWhereTheGuideWouldShow) {
  const auto stroke = game_test::family("capital").strokesOf(1)[0].points;
  float length = 0;
  for (size_t i = 1; i < stroke.size(); ++i) length += (stroke[i] - stroke[i - 1]).length();
  // The board opens 0.5 s after the tap on its cell; the star starts 1.5 s after that.
  const double halfway = 0.5 + tracing::StrokeGuide::kFirstShowingAfter + length / 2 / tracing::StrokeGuide::kSpeed;
  std::string script = "wait 1\ndown " + at(512, 534) + "\nup " + at(512, 534) + "\nwait 2.6\n";
  script += "down " + at(135, 572) + "\nup " + at(135, 572) + "\nwait " + std::to_string(halfway) + "\n";
  const PlayerRun withGuide = play(script + "shot guide.png\n");
  ASSERT_EQ(withGuide.status, 0) << withGuide.output;
  const PlayerRun plain = play(script + "shot plain.png\n", "--no-demo");
  ASSERT_EQ(plain.status, 0) << plain.output;
  ASSERT_TRUE(hasEvent(plain, R"("kind":"scene","name":"DrawCapitalA")"));
  const auto a = engine::loadImageFile(dir / "shots" / "guide.png");
  const auto b = engine::loadImageFile(dir / "shots" / "plain.png");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->width, b->width);

  // Where the star should be, and the stroke's bounds with room for the star, in window pixels.
  engine::Point star = stroke.back();
  float toGo = length / 2;
  for (size_t i = 1; i < stroke.size(); ++i) {
    toGo -= (stroke[i] - stroke[i - 1]).length();
    if (toGo <= 0) {
      star = stroke[i];
      break;
    }
  }
  auto px = [](engine::Point p) { return engine::Point{p.x * 1.25f, (768 - p.y) * 0.9375f}; };
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (engine::Point p : stroke) {
    const engine::Point q = px(p);
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  const float margin = 45;
  size_t differing = 0, nearStar = 0, outside = 0;
  for (int y = 0; y < a->height; ++y)
    for (int x = 0; x < a->width; ++x) {
      const size_t i = (size_t(y) * size_t(a->width) + size_t(x)) * 4;
      bool differs = false;
      for (int c = 0; c < 3; ++c) differs = differs || std::abs(int(a->pixels[i + c]) - int(b->pixels[i + c])) > 24;
      if (!differs) continue;
      ++differing;
      if ((engine::Point{float(x), float(y)} - px(star)).length() < 30) ++nearStar;
      if (x < x0 - margin || x > x1 + margin || y < y0 - margin || y > y1 + margin) ++outside;
    }
  EXPECT_GT(nearStar, 600u) << "the star at (" << star.x << ", " << star.y << ")";
  EXPECT_GT(differing, nearStar + 300) << "the trail behind it";
  EXPECT_EQ(outside, 0u);
}

namespace {

// A tap at a design point of a 1024 x 768 window, as script lines.
std::string tapAt(double x, double y) {
  const std::string at = std::to_string(x) + " " + std::to_string(768 - y);
  return "down " + at + "\nup " + at + "\n";
}

// The gate's answer and its digits by slot (a fixed shuffle), from the gate's trace.
std::pair<std::string, std::string> gateOf(const PlayerRun& r) {
  for (const auto& e : r.events) {
    const auto at = e.find(R"("kind":"gate","answer":")");
    if (at == std::string::npos) continue;
    const std::string answer = e.substr(at + 24, 4);
    const auto slots = e.find(R"("slots":")");
    return {answer, e.substr(slots + 9, 10)};
  }
  return {};
}

}  // namespace

// A grown-up through the gate switches the music off; the next launch plays no music at all,
// not even across a trip to the background.
TEST_F(HeadlessPlayer, MusicSwitchedOffInTheParentsCornerStaysOffAfterARelaunch) {
  const std::string toGate = "wait 1.2\n" + tapAt(984, 728) + "wait 1.2\n";
  const auto [answer, slots] = gateOf(play(toGate, "--size 1024x768 --gate-seed 7"));
  ASSERT_EQ(answer.size(), 4u);
  std::string script = toGate;
  for (char digit : answer) {
    const size_t slot = slots.find(digit);
    script += tapAt(212 + 150 * double(slot % 5), 400 - 170 * double(slot / 5));
  }
  script += "wait 1.2\n" + tapAt(132, 62) + "wait 0.3\n";
  const PlayerRun corner = play(script, "--size 1024x768 --gate-seed 7 --dump-store");
  ASSERT_EQ(corner.status, 0) << corner.output;
  EXPECT_TRUE(hasEvent(corner, R"("kind":"scene","name":"ParentsCorner")"));
  EXPECT_NE(corner.output.find("Parents_Music=0"), std::string::npos) << corner.output;

  const PlayerRun next = play("wait 1\nbackground\nwait 1\nforeground\nwait 1\n", "--size 1024x768");
  ASSERT_EQ(next.status, 0) << next.output;
  EXPECT_TRUE(hasEvent(next, R"("kind":"scene","name":"HomeScrean")"));
  EXPECT_EQ(countEvents(next, R"("kind":"music")"), 0u);
  EXPECT_TRUE(hasEvent(next, R"("kind":"sound","file":"StartVocalMain.mp3")"));
}

// --letters cursive: the capital button opens the cursive grid and its first cell the cursive
// board, on the cursive keys; --letters print is the default, anything else an error.
TEST_F(HeadlessPlayer, LettersOptionChoosesTheCursiveLetters) {
  const std::string script = "wait 1\ndown " + at(512, 534) + "\nup " + at(512, 534) + "\nwait 2.6\n" + "down " +
                             at(135, 572) + "\nup " + at(135, 572) + "\nwait 2\n";
  const PlayerRun cursive = play(script, "--no-render --letters cursive");
  ASSERT_EQ(cursive.status, 0) << cursive.output;
  EXPECT_TRUE(hasEvent(cursive, R"("kind":"scene","name":"DrawCursiveCapitalA")"));
  EXPECT_TRUE(hasEvent(cursive, R"("key":"CapitalLetter_Lock_Cursive_0")"));
  EXPECT_FALSE(hasEvent(cursive, R"("kind":"scene","name":"DrawCapitalA")"));
  const PlayerRun print = play(script, "--no-render --letters print");
  ASSERT_EQ(print.status, 0) << print.output;
  EXPECT_TRUE(hasEvent(print, R"("kind":"scene","name":"DrawCapitalA")"));
  for (const char* bad : {"--letters", "--letters Cursive", "--letters joined"}) {
    fs::remove(dir / "events.jsonl");
    const PlayerRun r = play("wait 1\n", std::string("--no-render ") + bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.output.find("usage:"), std::string::npos) << bad << ": " << r.output;
    EXPECT_TRUE(r.events.empty()) << bad;
  }
}


// --child starts the run as that child, adding them when missing; --dump-store prints each
// child's keys under their name; a name that cannot be a child's ends the run before it starts.
TEST_F(HeadlessPlayer, ChildOptionPlaysAsThatChildAndTheDumpShowsEachChild) {
  const PlayerRun ann = play("wait 0.2\n", "--no-render --child Ann --dump-store");
  ASSERT_EQ(ann.status, 0) << ann.output;
  EXPECT_NE(ann.output.find("\nChildren_List=1\n[child Ann]\nCapitalLetter_Lock_0=1\n"), std::string::npos) << ann.output;

  const PlayerRun ben = play("wait 0.2\n", "--no-render --child Ben --dump-store");
  ASSERT_EQ(ben.status, 0) << ben.output;
  for (const char* line : {"\nChildren_List=1,2\n", "\n[child Ann]\nCapitalLetter_Lock_0=1\n",
                           "\n[child Ben]\nCapitalLetter_Lock_0=1\n"})
    EXPECT_NE(ben.output.find(line), std::string::npos) << line << " in\n" << ben.output;
  for (const auto& e : ben.events) {
    if (e.find(R"("kind":"store")") == std::string::npos) continue;
    EXPECT_TRUE(e.find(R"("key":"Child2:)") != std::string::npos || e.find(R"("key":"Children_)") != std::string::npos)
        << e;
  }

  const PlayerRun again = play("wait 0.2\n", "--no-render --child '  ben '");
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(countEvents(again, R"("kind":"store")"), 0u);

  const PlayerRun spaces = play("wait 0.2\n", "--no-render --child '   '");
  EXPECT_EQ(spaces.status, 2);
  EXPECT_NE(spaces.output.find("--child    : A name needs at least one letter"), std::string::npos) << spaces.output;
  EXPECT_TRUE(spaces.events.empty());
}
