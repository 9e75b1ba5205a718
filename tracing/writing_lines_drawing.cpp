/*
 * Paints the baseline and top line of one writing line as solid bars and its midline as dashes,
 * each bar scaled from design units as it is drawn into the mask.
 */
#include "tracing/writing_lines_drawing.h"

#include <algorithm>

#include "platform/scene/layer.h"
#include "shell/device_profile.h"
#include "tracing/board_support.h"

namespace tracing::lines {

namespace {

constexpr uint8_t kLineOpacity = 70;
constexpr double kLineWidth = 2.5, kDash = 14, kDashGap = 12;  // design units

// A faint bar from (x0, y) to (x1, y), design coordinates.
void drawBar(engine::RenderTexture& mask, double x0, double x1, double y, engine::Color3B colour) {
  using namespace board;
  auto* bar = engine::LayerColor::create(engine::Color4B{colour.r, colour.g, colour.b, kLineOpacity},
                                         float((x1 - x0) * sx()), float(kLineWidth * sy()));
  // Lowered by half the thickness, so the bar is centred on y.
  const engine::Point at = shell::designPoint(x0, y - kLineWidth / 2);
  bar->setPosition(at.x, at.y + float(i5Height));
  mask.drawNode(bar);
}

}  // namespace

// `line` must be a valid index into layout.lines.
void drawWritingLines(engine::RenderTexture& mask, const WordLayout& layout, int line, double x0, double x1) {
  const engine::Color3B ink{60, 90, 160}, mid{200, 80, 80};
  drawBar(mask, x0, x1, layout.lines[size_t(line)].baseline, ink);
  drawBar(mask, x0, x1, layout.topLine(line), ink);
  // The last dash is cut at x1: from 0 to 60, dashes span 0-14, 26-40 and 52-60.
  for (double x = x0; x < x1; x += kDash + kDashGap) drawBar(mask, x, std::min(x + kDash, x1), layout.midline(line), mid);
}

}  // namespace tracing::lines
