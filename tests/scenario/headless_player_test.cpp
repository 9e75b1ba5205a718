// The headless player as a program: scripts in, event log, shots and the store out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/render/image.h"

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
