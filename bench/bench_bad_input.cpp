// Bounded work on bad input: the parents' corner and the report over a store whose practice
// keys for capital A hold a megabyte each, beside the same over ordinary values (goal: within
// 1.5 times), and the peak memory of decoding the largest picture accepted and of refusing a
// 4096 x 4096 one (goal: within the 64 MB decode cap plus 10 %).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "grownups/parents_corner.h"
#include "grownups/progress_report.h"
#include "platform/base/log.h"
#include "platform/render/image.h"
#include "platform/render/texture.h"
#include "platform/scene/director.h"
#include "shell/family.h"
#include "shell/native_entry.h"
#include "shell/practice_record.h"
#include "shell/screen_registry.h"
#include "support/fresh_launch.h"

namespace {

std::filesystem::path assetRoot() {
  const char* env = std::getenv("TRACEGAME_ASSETS");
  return env && *env ? env : "assets";
}

// A launched game on a store in memory, capital A's practice keys holding `value` (ordinary
// ones when empty).
void launchWith(const std::string& value) {
  test_support::prepareFreshLaunch(assetRoot());
  auto& d = engine::Director::shared();
  shell::nativeInit(1280, 720);
  d.mainLoop(1.0 / 60);
  const shell::FamilyDescription& capitals = *shell::familyOfCategory(1);
  for (int glyph = 0; glyph < capitals.glyphCount; ++glyph)
    shell::writeRating(d.store(), capitals, glyph, glyph % 4, "2026-12-31 12:00");
  if (!value.empty())
    for (const char* field : {"Attempts", "Best", "Last", "Low", "When"})
      d.store().setString(shell::practiceKey(capitals, 0, field), value);
  d.store().flush();
}

std::string valueFor(int64_t kind) { return kind == 0 ? std::string() : std::string(1 << 20, '7'); }

void BM_OpenParentsCorner(benchmark::State& state) {
  launchWith(valueFor(state.range(0)));
  auto& d = engine::Director::shared();
  for (auto _ : state) {
    state.PauseTiming();
    d.textureCache().removeAll();  // every label drawn afresh, as on a first visit
    state.ResumeTiming();
    d.replaceScene(shell::sceneOf(shell::kParentsCorner));
    d.mainLoop(1.0 / 60);
    d.mainLoop(1.0 / 60);
  }
  state.SetLabel(state.range(0) ? "1 MB practice values" : "ordinary values");
}
BENCHMARK(BM_OpenParentsCorner)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BuildProgressReport(benchmark::State& state) {
  launchWith(valueFor(state.range(0)));
  auto& d = engine::Director::shared();
  std::vector<const shell::FamilyDescription*> families;
  for (int category : {1, 2, 3}) families.push_back(shell::familyOfCategory(category));
  for (auto _ : state) {
    state.PauseTiming();
    d.textureCache().removeAll();
    state.ResumeTiming();
    benchmark::DoNotOptimize(buildProgressReport(d.store(), families));
  }
  state.SetLabel(state.range(0) ? "1 MB practice values" : "ordinary values");
}
BENCHMARK(BM_BuildProgressReport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Peak resident memory from here on, in bytes: the kernel's high-water mark, reset first.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double residentKb(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::string(field).size());
  return 0;
}

// An opaque RGBA picture of side x side with a little texture, as a PNG.
std::vector<uint8_t> picture(int side) {
  engine::Image image;
  image.width = image.height = side;
  image.pixels.resize(size_t(side) * side * 4);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = uint8_t(i / 4 % 251);
    image.pixels[i + 1] = uint8_t(i / 4 / side % 241);
    image.pixels[i + 2] = 90;
    image.pixels[i + 3] = 255;
  }
  return engine::encodePng(image);
}

void BM_DecodePicturePeakMemory(benchmark::State& state) {
  // A fixed threshold: every large block is mapped and given back when freed, so each decode's
  // peak is its own (glibc would otherwise keep the first decode's blocks for the next).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  const int side = int(state.range(0));
  const std::vector<uint8_t> png = picture(side);
  engine::setLogToStderr(false);
  double peakMb = 0;
  bool decoded = false;
  for (auto _ : state) {
    resetPeak();
    const double before = residentKb("VmRSS:");
    const auto image = engine::decodeImage(png, "bench.png");
    decoded = image.has_value();
    peakMb = std::max(peakMb, (residentKb("VmHWM:") - before) / 1024);
  }
  state.counters["peak_MB"] = peakMb;
  state.counters["cap_MB"] = 64;
  state.counters["file_MB"] = double(png.size()) / (1 << 20);
  state.SetLabel(decoded ? "decoded" : "refused");
}
// The largest square accepted, and 4096 x 4096.
BENCHMARK(BM_DecodePicturePeakMemory)->Arg(2896)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
