// Memory over a tour of all 63 boards at 1024 x 768, as a child would make it: a category on
// the home screen, its first cell, the top bar's next button through every glyph, home.
//  - the texture bytes the renderer holds after each board (textures and render targets);
//  - the peak RSS of the headless player with the null renderer over the same tour, replayed
//    from the touches this tour made (the game's own memory);
//  - peak and end RSS of the headless player drawing through GL over one tour and over six,
//    with the slope of the six tours' second half (the driver's share on top);
//  - RSS and heap growth per launch over 200 launches in one process;
//  - peak, end and late slope of the player's RSS over a clumsy player's recorded play, with
//    where the replay parted from the recorded play's screens, if it did.
// Run with TRACEGAME_ASSETS pointing at the staged assets (build/assets).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/egl_headless.h"
#include "support/recorded_play.h"

namespace {

using bench::RecordedPlay;
namespace fs = std::filesystem;

void BM_TextureBytesHeldOverATourOfEveryBoard(benchmark::State& state) {
  std::vector<uint64_t> held;
  for (auto _ : state) held = RecordedPlay().tourEveryBoard();
  if (held.size() != 63) return state.SkipWithError("the tour did not reach all 63 boards");
  const auto [least, most] = std::minmax_element(held.begin(), held.end());
  state.counters["boards"] = double(held.size());
  state.counters["held_MB_min"] = double(*least) / 1e6;
  state.counters["held_MB_max"] = double(*most) / 1e6;
  state.counters["held_MB_last"] = double(held.back()) / 1e6;
  std::string each;
  for (uint64_t b : held) each += " " + std::to_string(b / 100000 / 10.0).substr(0, 4);
  std::fprintf(stderr, "texture MB held after each board:%s\n", each.c_str());
}
BENCHMARK(BM_TextureBytesHeldOverATourOfEveryBoard)->Iterations(1)->Unit(benchmark::kMillisecond);

// What one run of the headless player used, sampled from outside while it ran.
struct PlayerRun {
  bool ok = false;
  long peakKb = 0;               // the kernel's high-water mark
  std::vector<long> samplesKb;   // resident set every half second
  int boards = 0;
  std::string frameEnd;          // as the player logs it; empty when it drew nothing
  double reachedSeconds = 0;     // the virtual time of the player's last event
  bool ended = false;            // the game ended (the back key on the home screen)
  std::vector<std::string> screens;  // as RecordedPlay::screens() lists them
  long endKb() const { return samplesKb.empty() ? 0 : samplesKb.back(); }
};

long residentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

PlayerRun runPlayer(const std::string& script, bool render) {
  const fs::path dir = fs::temp_directory_path() / ("bench-memory-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "script.txt") << script;
  // Found once: a bench rebuilt while it runs (an hour for the long monkey) has no path left.
  static const fs::path player = fs::canonical("/proc/self/exe").parent_path() / "tracegame-headless";
  PlayerRun run;
  const std::string scriptArg = (dir / "script.txt").string(), eventsArg = (dir / "events.jsonl").string(),
                    assets = RecordedPlay::assetRoot().string(),
                    gateSeed = std::to_string(RecordedPlay::kGateSeed);
  std::vector<const char*> argv = {player.c_str(), "--size",  "1024x768",         "--assets",
                                   assets.c_str(), "--script", scriptArg.c_str(), "--events",
                                   eventsArg.c_str(), "--gate-seed", gateSeed.c_str()};
  if (!render) argv.push_back("--no-render");
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    ::execv(player.c_str(), const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (const long kb = residentKb(pid)) run.samplesKb.push_back(kb);
    ::usleep(500000);
  }
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peakKb = usage.ru_maxrss;
  std::ifstream events(dir / "events.jsonl");
  for (std::string line; std::getline(events, line);) {
    if (line.find("\"kind\":\"scene\",\"name\":\"Draw") != std::string::npos) ++run.boards;
    if (line.find("\"kind\":\"exit\"") != std::string::npos) run.ended = true;
    if (line.rfind("{\"t\":", 0) == 0) run.reachedSeconds = std::atof(line.c_str() + 5);
    const std::string said = "headless: frames end with ";
    if (const size_t at = line.find(said); at != std::string::npos)
      run.frameEnd = line.substr(at + said.size(), line.find('"', at) - at - said.size());
  }
  run.screens = RecordedPlay::screensInEventLog(dir / "events.jsonl");
  fs::remove_all(dir);
  return run;
}

// The tour's script, `tours` times over, with a last second on the home screen.
std::string tourScript(int tours) {
  RecordedPlay tour;
  tour.tourEveryBoard();
  std::string script;
  for (int i = 0; i < tours; ++i) script += tour.script();
  return script + "wait 1\n";
}

// Least-squares slope of the samples' second half, in MB a minute.
double secondHalfSlopeMbPerMinute(const std::vector<long>& kb) {
  const size_t from = kb.size() / 2, n = kb.size() - from;
  if (n < 3) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = from; i < kb.size(); ++i) {
    const double x = double(i - from) * 0.5 / 60, y = double(kb[i]) / 1024;
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// The virtual time a script runs for: its waits, frame by frame.
double scriptSeconds(const std::string& script) {
  double seconds = 0;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("wait ", 0) == 0) seconds += double(std::lround(std::atof(line.c_str() + 5) * 60)) / 60;
  return seconds;
}

// The player with the null renderer: the game's own memory, with no driver under it.
void BM_HeadlessPlayerPeakRssOverTheTour(benchmark::State& state) {
  const std::string script = tourScript(1);
  PlayerRun run;
  for (auto _ : state) run = runPlayer(script, false);
  if (!run.ok) return state.SkipWithError("the headless player failed");
  state.counters["boards"] = run.boards;
  state.counters["peak_RSS_MB"] = double(run.peakKb) / 1024;
}
BENCHMARK(BM_HeadlessPlayerPeakRssOverTheTour)->Iterations(1)->Unit(benchmark::kMillisecond);

// The player drawing through GL (Mesa's llvmpipe here), over one tour and over six: what a long
// play costs on a real host. Its frames end as the label says.
void BM_HeadlessPlayerRssOverOneAndSixToursWithGl(benchmark::State& state) {
  const std::string one = tourScript(1), six = tourScript(6);
  PlayerRun first, sixth;
  for (auto _ : state) {
    first = runPlayer(one, true);
    sixth = runPlayer(six, true);
  }
  if (!first.ok || !sixth.ok) return state.SkipWithError("the headless player failed");
  if (first.frameEnd.empty() || sixth.frameEnd.empty())
    return state.SkipWithError("the headless player had no GL context");
  state.SetLabel("frames end with " + sixth.frameEnd);
  state.counters["boards_6"] = sixth.boards;
  state.counters["peak_MB_1"] = double(first.peakKb) / 1024;
  state.counters["end_MB_1"] = double(first.endKb()) / 1024;
  state.counters["peak_MB_6"] = double(sixth.peakKb) / 1024;
  state.counters["end_MB_6"] = double(sixth.endKb()) / 1024;
  state.counters["end_6_over_1"] = double(sixth.endKb()) / double(std::max(1L, first.endKb()));
  state.counters["late_slope_MB_min"] = secondHalfSlopeMbPerMinute(sixth.samplesKb);
  std::string each;
  for (size_t i = 0; i < sixth.samplesKb.size(); i += 10) each += " " + std::to_string(sixth.samplesKb[i] / 1024);
  std::fprintf(stderr, "RSS MB every 5 s over six tours:%s\n", each.c_str());
}
BENCHMARK(BM_HeadlessPlayerRssOverOneAndSixToursWithGl)->Iterations(1)->Unit(benchmark::kSecond);

// Bytes the allocator has handed out and not had back.
size_t heapInUse() { return mallinfo2().uordblks; }

long ownResidentKb() { return residentKb(::getpid()); }

// Slope of y over 0, 1, 2, ...
double slopePerStep(const std::vector<double>& y) {
  const double n = double(y.size());
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t i = 0; i < y.size(); ++i) {
    sx += double(i);
    sy += y[i];
    sxx += double(i) * double(i);
    sxy += double(i) * y[i];
  }
  return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

void BM_InProcessRelaunches(benchmark::State& state) {
  const int relaunches = int(state.range(0));
  std::vector<double> rssKb, heapKb;
  for (auto _ : state) {
    for (int i = 0; i < relaunches; ++i) {
      if (!RecordedPlay().playOneBoardAndEnd()) return state.SkipWithError("a session did not reach a board and end");
      rssKb.push_back(double(ownResidentKb()));
      heapKb.push_back(double(heapInUse()) / 1024);
    }
  }
  state.counters["relaunches"] = relaunches;
  state.counters["RSS_KB_per_relaunch"] = slopePerStep(rssKb);
  state.counters["heap_KB_per_relaunch"] = slopePerStep(heapKb);
  state.counters["RSS_MB_first"] = rssKb.front() / 1024;
  state.counters["RSS_MB_last"] = rssKb.back() / 1024;
}
BENCHMARK(BM_InProcessRelaunches)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

// A clumsy player's script, recorded in this process and replayed by the player through GL: its
// peak against one tour's.
void BM_HeadlessPlayerRssOverAMonkeyWithGl(benchmark::State& state) {
  std::string script;
  std::vector<std::string> screens;
  long events = 0;
  {
    RecordedPlay play;
    play.monkey(state.range(0), 1);
    script = play.script();
    screens = play.screens();
    events = play.events();
  }
  // Kept for a closer look (a heap profile of its replay, say) when asked.
  if (const char* keep = std::getenv("TRACEGAME_BENCH_MONKEY_SCRIPT"); keep && *keep) std::ofstream(keep) << script;
  const std::string tour = tourScript(1);
  PlayerRun monkey, oneTour;
  for (auto _ : state) {
    monkey = runPlayer(script, true);
    oneTour = runPlayer(tour, true);
  }
  if (!monkey.ok || !oneTour.ok) return state.SkipWithError("the headless player failed");
  if (monkey.frameEnd.empty() || oneTour.frameEnd.empty())
    return state.SkipWithError("the headless player had no GL context");
  state.SetLabel("frames end with " + monkey.frameEnd);
  state.counters["events"] = double(events);
  // How far the replay went, whether it ended the game early, and where it parted from the
  // recorded play's screens (-1: it never did).
  state.counters["script_s"] = scriptSeconds(script);
  const long parted = RecordedPlay::partedAtFrame(screens, monkey.screens);
  state.counters["parted_at_s"] = parted < 0 ? -1.0 : double(parted) / 60;
  state.counters["replayed_s"] = monkey.reachedSeconds;
  state.counters["ended_early"] = monkey.ended;
  state.counters["boards"] = monkey.boards;
  state.counters["peak_MB"] = double(monkey.peakKb) / 1024;
  state.counters["end_MB"] = double(monkey.endKb()) / 1024;
  state.counters["tour_peak_MB"] = double(oneTour.peakKb) / 1024;
  state.counters["peak_over_tour"] = double(monkey.peakKb) / double(std::max(1L, oneTour.peakKb));
  state.counters["late_slope_MB_min"] = secondHalfSlopeMbPerMinute(monkey.samplesKb);
}
// A million events take the player about an hour on llvmpipe; TRACEGAME_BENCH_MONKEY_EVENTS
// sets the run (a tenth of that by default, which still covers hundreds of context losses).
long monkeyEvents() {
  const char* v = std::getenv("TRACEGAME_BENCH_MONKEY_EVENTS");
  return v && *v ? std::atol(v) : 100000;
}
BENCHMARK(BM_HeadlessPlayerRssOverAMonkeyWithGl)->Arg(monkeyEvents())->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
