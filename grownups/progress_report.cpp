#include "grownups/progress_report.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "grownups/grown_ups_widgets.h"
#include "platform/base/log.h"
#include "platform/render/renderer.h"
#include "platform/scene/director.h"
#include "platform/scene/render_texture.h"
#include "shell/children.h"
#include "shell/practice_record.h"

namespace {
constexpr float kSectionGap = 12;
constexpr float kNameBand = 64;  // the child's name over the sections, with children sharing the device
constexpr engine::Color4B kRule{200, 205, 225, 255};
}  // namespace

namespace {

float stackHeight(std::span<const shell::FamilyDescription* const> families, const std::vector<bool>& practised,
                  int columns, float band) {
  float height = band;
  for (size_t k = 0; k < families.size(); ++k)
    height += (k ? kSectionGap : 0) + progressSectionHeight(*families[k], practised[k], columns);
  return height;
}

// The fewest cells a row, from the corner's, with which every family fits in one picture; the
// corner's when none does.
int reportColumns(std::span<const shell::FamilyDescription* const> families, const std::vector<bool>& practised,
                  float band) {
  int most = kCornerColumns;
  for (const shell::FamilyDescription* family : families) most = std::max(most, family->glyphCount);
  for (int columns = kCornerColumns; columns <= most && progressSectionWidth(columns) <= float(kReportMaxSide); ++columns)
    if (stackHeight(families, practised, columns, band) <= float(kReportMaxSide)) return columns;
  return kCornerColumns;
}

}  // namespace

ReportPage buildProgressReport(const engine::KeyValueStore& store,
                               std::span<const shell::FamilyDescription* const> families) {
  std::vector<const shell::FamilyDescription*> shown;
  const std::string who = shell::nameForGrownUps(store);
  const float band = who.empty() ? 0 : kNameBand;
  // Read once: a family's practice is many keys.
  std::vector<bool> practised;
  for (const shell::FamilyDescription* family : families) practised.push_back(shell::practisedAny(store, *family));
  const int columns = reportColumns(families, practised, band);
  const float width = progressSectionWidth(columns);
  float height = band;
  std::vector<float> heights;
  for (size_t k = 0; k < families.size(); ++k) {
    const shell::FamilyDescription* family = families[k];
    const float section = progressSectionHeight(*family, practised[k], columns);
    const float more = (shown.empty() ? 0 : kSectionGap) + section;
    if (height + more > float(kReportMaxSide)) {
      engine::log("report: %s left out, the picture would be taller than %d", family->displayName, kReportMaxSide);
      continue;
    }
    shown.push_back(family);
    heights.push_back(section);
    height += more;
  }
  ReportPage page{engine::RefPtr<engine::Node>(engine::Node::create()), {}};
  engine::Node* report = page.node.get();
  report->setContentSize({width, height});
  if (!who.empty()) grown_ups::fitWidth(grown_ups::text(report, who, 44, width / 2, height - band / 2), width - 40);
  float top = height - band;
  for (size_t k = 0; k < shown.size(); ++k) {
    if (k > 0) {
      top -= kSectionGap;
      grown_ups::box(report, 10, top + kSectionGap / 2 - 1, width - 20, 2, kRule);
    }
    top -= heights[k];
    page.sections.push_back(addProgressSection(report, store, *shown[k], CellText::Full, columns));
    page.sections.back().node->setPosition(0, top);
  }
  return page;
}

std::optional<engine::Image> drawProgressReport(engine::Node* report) {
  if (!report) return std::nullopt;
  const engine::Size size = report->getContentSize();
  const int w = int(std::lround(size.width)), h = int(std::lround(size.height));
  if (w <= 0 || h <= 0 || w > kReportMaxSide || h > kReportMaxSide) return std::nullopt;
  engine::RefPtr<engine::RenderTexture> target(engine::RenderTexture::create(w, h));
  // Drawn at its own size from the origin, wherever the screen shows it.
  const engine::Point at = report->getPosition();
  const float kx = report->getScaleX(), ky = report->getScaleY();
  report->setPosition(0, 0);
  report->setScaleX(1);
  report->setScaleY(1);
  target->begin();
  target->clear({255, 255, 255, 255});
  target->drawNode(report);
  target->end();
  report->setPosition(at);
  report->setScaleX(kx);
  report->setScaleY(ky);
  return engine::Director::shared().renderer().readRenderTarget(target->target());
}

std::string keepProgressReport(engine::Node* report) {
  const std::optional<engine::Image> picture = drawProgressReport(report);
  if (!picture) return "";
  std::string stamp = shell::practiceTimeNow();  // "YYYY-MM-DD HH:MM"
  for (char& c : stamp)
    if (c == ' ' || c == ':') c = '-';
  return engine::Director::shared().pictureKeeper().keep("progress-report-" + stamp + ".png", engine::encodePng(*picture));
}
