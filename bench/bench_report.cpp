// The report of a child who has practised a great deal: 100,000 ratings over the 115 glyphs of
// the corner's five first families, each glyph with three kept traces, made as the corner makes
// it (built, every page drawn on a GL context, encoded as PNG). Goal: under 2 s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "grownups/progress_report.h"
#include "platform/base/log.h"
#include "platform/render/egl_headless.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/scene/director.h"
#include "shell/family.h"
#include "shell/kept_traces.h"
#include "shell/native_entry.h"
#include "shell/practice_record.h"
#include "support/fresh_launch.h"

namespace {

constexpr int kRatings = 100000;

std::filesystem::path assetRoot() {
  const char* env = std::getenv("TRACEGAME_ASSETS");
  return env && *env ? env : "assets";
}

// A trace's picture: white, a ring of paint as thick as the brush's, its place and colour by n.
engine::Image ringPicture(int n) {
  engine::Image image = engine::transparentImage(shell::kTraceWidth, shell::kTraceHeight);
  const float cx = 50 + float(n % 30), cy = 48, r = 25 + float(n % 9);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      uint8_t* p = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
      const float d = std::abs(std::hypot(float(x) - cx, float(y) - cy) - r);
      const bool paint = d < 6;
      p[0] = paint ? uint8_t(40 + n % 200) : 255, p[1] = paint ? 80 : 255, p[2] = paint ? uint8_t(200 - n % 150) : 255;
      p[3] = 255;
    }
  return image;
}

void BM_MakeReportOf100000Attempts(benchmark::State& state) {
  auto context = engine::EglHeadlessContext::create();
  if (!context) {
    state.SkipWithError("no GL context");
    return;
  }
  test_support::prepareFreshLaunch(assetRoot(), engine::makeGlRenderer(engine::GlRendererOptions{.offscreenScreen = true}));
  auto& d = engine::Director::shared();
  shell::nativeInit(1024, 768);
  d.mainLoop(1.0 / 60);

  const auto all = shell::familiesPractisable();
  const std::vector<const shell::FamilyDescription*> five(all.begin(), all.begin() + std::min<size_t>(5, all.size()));
  std::vector<std::pair<const shell::FamilyDescription*, int>> glyphs;
  for (const auto* family : five)
    for (int i = 0; i < family->glyphCount; ++i) glyphs.emplace_back(family, i);
  for (int n = 0; n < kRatings; ++n) {
    const auto& [family, glyph] = glyphs[size_t(n) % glyphs.size()];
    const int stars = (n / int(glyphs.size()) + glyph) % 4;
    shell::writeRating(d.store(), *family, glyph, stars, "2026-12-31 12:00");
    // The first, a best and the latest of each glyph: three pictures apiece.
    if (n < 3 * int(glyphs.size())) shell::keepTrace(d.store(), *family, glyph, n / int(glyphs.size()) + 1 == 2 ? 3 : 1,
                                                      "2026-12-31 12:00", ringPicture(n));
  }
  size_t pages = 0, bytes = 0;
  for (auto _ : state) {
    const ProgressReport report = buildProgressReport(d.store(), all);
    pages = report.pages.size();
    for (const ReportPage& page : report.pages) {
      const std::optional<engine::Image> picture = drawProgressReport(page.node.get());
      if (!picture) {
        state.SkipWithError("the page could not be drawn");
        return;
      }
      bytes += engine::encodePng(*picture).size();
    }
    d.mainLoop(1.0 / 60);  // lets go of what the report made
  }
  state.counters["pages"] = double(pages);
  state.counters["png_bytes_per_report"] = double(bytes) / double(state.iterations());
  d.reset();
}
BENCHMARK(BM_MakeReportOf100000Attempts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
