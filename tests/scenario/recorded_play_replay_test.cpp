// A play recorded in this process and replayed by the headless player from its script goes
// the same way: the long plays the memory figures come from are the plays that were recorded.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "shell/family.h"
#include "support/recorded_play.h"

namespace {

namespace fs = std::filesystem;

struct Recording {
  std::string script;
  std::vector<std::string> screens;
};

Recording recordMonkey(long events, uint64_t seed) {
  bench::RecordedPlay play;
  play.monkey(events, seed);
  return {play.script(), play.screens()};
}

// The screens the player went through replaying the script, with the recorder's gate seed.
std::vector<std::string> replayScreens(const std::string& script, const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("tracegame-replay-" + std::to_string(::getpid()) + "-" + name);
  fs::create_directories(dir);
  std::ofstream(dir / "script.txt") << script;
  const char* bin = std::getenv("TRACEGAME_BIN_DIR");
  const std::string cmd = std::string(bin ? bin : "build/bin") + "/tracegame-headless --no-render --size " +
                          std::to_string(bench::RecordedPlay::kWidth) + "x" +
                          std::to_string(bench::RecordedPlay::kHeight) + " --gate-seed " +
                          std::to_string(bench::RecordedPlay::kGateSeed) + " --script " +
                          (dir / "script.txt").string() + " --events " + (dir / "events.jsonl").string() +
                          " >/dev/null 2>&1";
  const int raw = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
  std::vector<std::string> screens = bench::RecordedPlay::screensInEventLog(dir / "events.jsonl");
  fs::remove_all(dir);
  return screens;
}

void expectTheReplayFollows(const Recording& play, const std::string& name) {
  const std::vector<std::string> replay = replayScreens(play.script, name);
  const long parted = bench::RecordedPlay::partedAtFrame(play.screens, replay);
  EXPECT_EQ(parted, -1) << "the replay parted from the play at " << double(parted) / 60 << " s, after "
                        << play.screens.size() << " recorded screens / " << replay.size() << " replayed";
}

bool reached(const std::vector<std::string>& screens, const std::string& name) {
  for (const std::string& s : screens)
    if (s.substr(s.find(' ') + 1) == name) return true;
  return false;
}

TEST(RecordedPlayReplay, AClumsyPlayReplayedFromItsScriptGoesThroughTheSameScreensAtTheSameFrames) {
  // About 25 s of play: kept short for the sanitizers' build, long enough to reach a board,
  // lose the context and go to the background many times.
  // The first of a few seeds whose play reaches a board (where the random walk goes follows the
  // home screen's buttons, and so the family table).
  auto reachesABoard = [](const Recording& play) {
    for (const shell::FamilyDescription& f : shell::families())
      if (f.boardClass && reached(play.screens, f.boardClass)) return true;
    return false;
  };
  Recording play = recordMonkey(3000, 1);
  for (uint64_t seed = 2; seed <= 6 && !reachesABoard(play); ++seed) play = recordMonkey(3000, seed);
  ASSERT_TRUE(reachesABoard(play));
  expectTheReplayFollows(play, "monkey");
}

TEST(RecordedPlayReplay, AGrownUpsWayThroughTheGateReplaysToTheParentsCorner) {
  // The gate's digits are shuffled at random unless the run is given a seed: the play and its
  // replay must be given the same one.
  Recording play;
  {
    bench::RecordedPlay recorder;
    ASSERT_TRUE(recorder.openTheParentsCorner());
    play = {recorder.script(), recorder.screens()};
  }
  expectTheReplayFollows(play, "gate");
}

}  // namespace
