#include "grownups/progress_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "grownups/grown_ups_widgets.h"
#include "platform/base/log.h"
#include "platform/render/renderer.h"
#include "platform/scene/director.h"
#include "platform/scene/render_texture.h"
#include "platform/store/key_value_store.h"
#include "shell/children.h"
#include "shell/kept_traces.h"
#include "shell/practice_record.h"
#include "shell/practice_time.h"
#include "shell/progress_store.h"
#include "shell/word_list.h"
#include "shell/word_record.h"

namespace {

using grown_ups::box;
using grown_ups::fitWidth;
using grown_ups::text;

constexpr float kW = kReportPageWidth, kH = kReportPageHeight;
constexpr float kMargin = 40, kFooter = 70, kGap = 16;
constexpr float kHeader = 250, kTotals = 120, kLaterHeader = 70;
constexpr float kImprovedTitle = 60, kImprovedRow = 230;
constexpr int kPairColumns = 3;  // half a page: the width of a family never practised
constexpr engine::Color4B kAccent{250, 170, 40, 255};
constexpr engine::Color4B kRule{200, 205, 225, 255};
constexpr engine::Color4B kTotalsColor{232, 238, 250, 255};
constexpr engine::Color3B kGrey{90, 90, 110};

// A part of the report as tall as `height`, drawn with its top at `top` of a page.
struct Block {
  float height;
  std::function<void(ReportPage& page, float top)> draw;
};

// The day part of "YYYY-MM-DD HH:MM".
std::string dayOf(const std::string& when) { return when.size() >= 10 ? when.substr(0, 10) : std::string(); }

// "YYYY-MM-DD" as the time practised counts days (yyyymmdd), and back; 0 for no such day.
int32_t dayNumber(const std::string& day) {
  if (day.size() != 10 || day[4] != '-' || day[7] != '-') return 0;
  int32_t n = 0;
  for (char c : day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}
std::string dayText(int32_t day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(day / 10000), int(day / 100 % 100), int(day % 100));
  return text;
}

struct Totals {
  int tried = 0, mastered = 0;
};

Totals totalsOf(const engine::KeyValueStore& store, std::span<const shell::FamilyDescription* const> families) {
  Totals t;
  for (const shell::FamilyDescription* family : families)
    for (int i = 0; i < family->glyphCount; ++i) {
      const shell::GlyphPractice p = shell::practiceOf(store, *family, i);
      const int stars = shell::filledStars(store.getString(family->ratingKey(i), 16));
      if (p.attempts > 0 || stars > 0) ++t.tried;
      if (p.best.value_or(0) == 3 || stars == 3) ++t.mastered;
    }
  return t;
}

struct Candidate {
  const shell::FamilyDescription* family;
  int glyph;
  shell::GlyphTraces traces;
  int gain;       // the latest trace's stars less the first's
  bool twoOfThem;  // a first and a latest that are not one completion
};

// The glyphs with kept traces, the most improved first (of equals, those with two pictures, then
// the families' order).
std::vector<Candidate> mostImproved(const engine::KeyValueStore& store,
                                    std::span<const shell::FamilyDescription* const> families) {
  std::vector<Candidate> all;
  for (const shell::FamilyDescription* family : families)
    for (int i = 0; i < family->glyphCount; ++i) {
      shell::GlyphTraces traces = shell::keptTraces(store, *family, i);
      const auto& first = traces[shell::TraceSlot::First];
      const auto& latest = traces[shell::TraceSlot::Latest];
      if (!first || !latest) continue;
      const bool two = first->when != latest->when || first->png != latest->png;
      all.push_back({family, i, std::move(traces), latest->stars - first->stars, two});
    }
  std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
    return a.gain != b.gain ? a.gain > b.gain : a.twoOfThem > b.twoOfThem;
  });
  if (all.size() > kReportImprovedGlyphs) all.resize(kReportImprovedGlyphs);
  return all;
}

}  // namespace

std::string practisedText(int64_t seconds) {
  const int64_t minutes = std::max<int64_t>(0, seconds) / 60;
  if (minutes == 0) return "under a minute";
  if (minutes < 60) return std::to_string(minutes) + " min";
  const int64_t m = minutes % 60;
  return std::to_string(minutes / 60) + " h " + (m < 10 ? "0" : "") + std::to_string(m) + " min";
}

ReportFacts reportFactsOf(const engine::KeyValueStore& store, const std::string& today) {
  ReportFacts facts;
  facts.childName = shell::currentChild(store).name;
  facts.madeOn = dayOf(today).empty() ? today : dayOf(today);
  facts.to = facts.madeOn;
  for (const shell::FamilyDescription* family : shell::familiesPractisable())
    for (int i = 0; i < family->glyphCount; ++i) {
      const std::string day = dayOf(shell::practiceOf(store, *family, i).lastTraced);
      if (!day.empty() && (facts.from.empty() || day < facts.from)) facts.from = day;
    }
  // The store keeps each glyph's last day only: the first day of all that it knows.
  for (const shell::FamilyDescription* family : shell::familiesPractisable())
    for (int i = 0; i < family->glyphCount; ++i)
      if (const auto first = shell::keptTraces(store, *family, i)[shell::TraceSlot::First]) {
        const std::string day = dayOf(first->when);
        if (!day.empty() && (facts.from.empty() || day < facts.from)) facts.from = day;
      }
  // The time on the boards the store keeps: the days one by one, and the older ones as a total.
  const int32_t today_ = dayNumber(facts.to);
  if (today_ > 0) {
    int64_t seconds = shell::foldedPractice(store).seconds;
    for (const shell::PracticeDay& day : shell::practiceDays(store, shell::addDays(today_, 1 - shell::kPracticeDaysKept), today_)) {
      seconds += day.seconds;
      if (day.seconds > 0 && (facts.from.empty() || dayText(day.day) < facts.from)) facts.from = dayText(day.day);
    }
    facts.secondsPractised = seconds;
  }
  if (facts.from.empty()) facts.from = facts.to;
  return facts;
}

std::vector<const ProgressSection*> ProgressReport::sections() const {
  std::vector<std::pair<size_t, const ProgressSection*>> all;
  for (const ReportPage& page : pages)
    for (size_t k = 0; k < page.sections.size(); ++k) all.emplace_back(page.sectionFamilies[k], &page.sections[k]);
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const ProgressSection*> out;
  for (const auto& [family, section] : all) out.push_back(section);
  return out;
}

ProgressReport buildProgressReport(const engine::KeyValueStore& store,
                                   std::span<const shell::FamilyDescription* const> families, const ReportFacts& facts) {
  ProgressReport report;
  std::vector<Block> blocks;

  blocks.push_back({kHeader, [&](ReportPage& page, float top) {
                      engine::Node* n = page.node.get();
                      box(n, 0, top - 18, kW, 18, kAccent);
                      text(n, "Handwriting practice", 34, kW / 2, top - 62, kGrey);
                      report.name = text(n, facts.childName, 64, kW / 2, top - 125);
                      fitWidth(report.name, kW - 2 * kMargin);
                      report.period = text(n, "From " + facts.from + " to " + facts.to, 32, kW / 2, top - 185);
                      report.madeOn = text(n, "Made on " + facts.madeOn, 26, kW / 2, top - 228, kGrey);
                    }});
  const Totals totals = totalsOf(store, families);
  blocks.push_back({kTotals, [&, totals](ReportPage& page, float top) {
                      engine::Node* n = page.node.get();
                      const float w = (kW - 2 * kMargin - 2 * kGap) / 3, y = top - kTotals + 10;
                      const std::string time =
                          facts.secondsPractised ? practisedText(*facts.secondsPractised) : "not recorded";
                      const std::pair<std::string, std::string> lines[3] = {
                          {std::to_string(totals.tried), totals.tried == 1 ? "glyph tried" : "glyphs tried"},
                          {std::to_string(totals.mastered), "mastered (three stars)"},
                          {time, "time practised"}};
                      engine::Label** labels[3] = {&report.tried, &report.mastered, &report.timePractised};
                      for (int k = 0; k < 3; ++k) {
                        engine::LayerColor* b = box(n, kMargin + float(k) * (w + kGap), y, w, kTotals - 20, kTotalsColor);
                        *labels[k] = text(b, lines[k].first, 40, w / 2, 66);
                        fitWidth(*labels[k], w - 16);
                        fitWidth(text(b, lines[k].second, 22, w / 2, 22, kGrey), w - 16);
                      }
                    }});

  // The families practised across the page, in the order given; then those never practised,
  // two to a line, as each is only its name and a line that says so.
  const float sectionWidth = progressSectionWidth(kReportColumns);
  std::vector<size_t> unpractised;
  for (size_t k = 0; k < families.size(); ++k) {
    const shell::FamilyDescription* family = families[k];
    if (!shell::practisedAny(store, *family)) {
      unpractised.push_back(k);
      continue;
    }
    const float height = progressSectionHeight(*family, true, kReportColumns);
    blocks.push_back({height + kGap, [&, family, height, k](ReportPage& page, float top) {
                        box(page.node.get(), kMargin, top - 2, kW - 2 * kMargin, 2, kRule);
                        page.sections.push_back(
                            addProgressSection(page.node.get(), store, *family, CellText::Full, kReportColumns));
                        page.sectionFamilies.push_back(k);
                        page.sections.back().node->setPosition((kW - sectionWidth) / 2, top - kGap - height);
                      }});
  }
  const float halfWidth = progressSectionWidth(kPairColumns);
  for (size_t j = 0; j < unpractised.size(); j += 2) {
    const float height = progressSectionHeight(*families[unpractised[j]], false, kPairColumns);
    blocks.push_back({height + kGap, [&, j, height](ReportPage& page, float top) {
                        box(page.node.get(), kMargin, top - 2, kW - 2 * kMargin, 2, kRule);
                        for (size_t i = j; i < std::min(j + 2, unpractised.size()); ++i) {
                          ProgressSection s = addProgressSection(page.node.get(), store, *families[unpractised[i]],
                                                                 CellText::Full, kPairColumns);
                          fitWidth(s.title, halfWidth - 20);
                          s.node->setPosition(kW / 2 + (i == j ? -halfWidth - 10 : 10), top - kGap - height);
                          page.sections.push_back(s);
                          page.sectionFamilies.push_back(unpractised[i]);
                        }
                      }});
  }

  const std::vector<Candidate> improved = mostImproved(store, families);
  // The title goes with the first row: never alone at the foot of a page.
  for (size_t k = 0; k < improved.size(); k += 2)
    blocks.push_back({kImprovedRow + (k ? 0 : kImprovedTitle), [&, k](ReportPage& page, float top) {
                        if (k == 0) {
                          box(page.node.get(), kMargin, top - 2, kW - 2 * kMargin, 2, kRule);
                          text(page.node.get(), "The child's own writing: first and latest", 32, kW / 2, top - 38);
                          top -= kImprovedTitle;
                        }
                        for (size_t j = k; j < std::min(k + 2, improved.size()); ++j) {
                          const Candidate& c = improved[j];
                          const float left = kMargin + float(j - k) * (kW - 2 * kMargin) / 2;
                          const std::string picture =
                              *c.family->cellPictures.prefix ? c.family->cellPictures(c.glyph + 1) : "";
                          grown_ups::glyphText(page.node.get(), std::string(c.family->cellLabel(c.glyph)), picture, 60,
                                               left + 45, top - kImprovedRow / 2, {0, 0, 0});
                          report.improved.push_back(
                              {c.family, c.glyph,
                               addTraceStrip(page.node.get(), c.traces, {shell::TraceSlot::First, shell::TraceSlot::Latest},
                                             left + 90 + 235, top - kImprovedRow / 2, 470, 1.6f, 24)});
                        }
                      }});

  // The words, like a family: every word of the child's list, once any was tried (a report
  // before then has no page to spare for them).
  const std::vector<shell::ListedWord> words = shell::wordList(store);
  const bool wordsTried = std::any_of(words.begin(), words.end(), [&](const shell::ListedWord& w) {
    return shell::readWordRating(store, w.word).tries > 0;
  });
  if (wordsTried) {
    const float wordsHeight = wordsSectionHeight(words.size(), kReportColumns);
    blocks.push_back({wordsHeight + kGap, [&, wordsHeight](ReportPage& page, float top) {
                        box(page.node.get(), kMargin, top - 2, kW - 2 * kMargin, 2, kRule);
                        report.words = addWordsSection(page.node.get(), store, CellText::Full, false, kReportColumns);
                        report.words->node->setPosition((kW - wordsSectionWidth(kReportColumns)) / 2,
                                                        top - kGap - wordsHeight);
                      }});
  }

  // The blocks down the pages: a block that does not fit what is left of a page starts the next.
  auto newPage = [&]() -> float {
    ReportPage page{engine::RefPtr<engine::Node>(engine::Node::create()), {}, {}};
    page.node->setContentSize({kW, kH});
    const bool first = report.pages.empty();
    report.pages.push_back(std::move(page));
    if (first) return kH - kMargin / 2;
    engine::Node* n = report.pages.back().node.get();
    box(n, 0, kH - 10, kW, 10, kAccent);
    text(n, facts.childName + " \xC2\xB7 " + facts.madeOn, 26, kW / 2, kH - 42, kGrey);
    return kH - kLaterHeader;
  };
  float top = newPage();
  for (const Block& block : blocks) {
    if (top - block.height < kFooter && top < kH - kLaterHeader) top = newPage();
    if (top - block.height < kFooter) engine::log("report: a part of %.0f pixels is taller than a page", double(block.height));
    block.draw(report.pages.back(), top);
    top -= block.height;
  }
  const size_t count = report.pages.size();
  for (size_t k = 0; k < count; ++k)
    fitWidth(text(report.pages[k].node.get(),
                  facts.childName + " \xC2\xB7 page " + std::to_string(k + 1) + " of " + std::to_string(count), 22,
                  kW / 2, kFooter / 2, kGrey),
             kW - 2 * kMargin);
  return report;
}

ProgressReport buildProgressReport(const engine::KeyValueStore& store,
                                   std::span<const shell::FamilyDescription* const> families) {
  return buildProgressReport(store, families, reportFactsOf(store, shell::practiceTimeNow()));
}

std::optional<engine::Image> drawProgressReport(engine::Node* report) {
  if (!report) return std::nullopt;
  const engine::Size size = report->getContentSize();
  const int w = int(std::lround(size.width)), h = int(std::lround(size.height));
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return std::nullopt;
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

std::vector<std::string> keepProgressReport(const ProgressReport& report) {
  std::string stamp = shell::practiceTimeNow();  // "YYYY-MM-DD HH:MM"
  for (char& c : stamp)
    if (c == ' ' || c == ':') c = '-';
  std::vector<std::string> kept;
  for (size_t k = 0; k < report.pages.size(); ++k) {
    const std::optional<engine::Image> picture = drawProgressReport(report.pages[k].node.get());
    if (!picture) break;
    const std::string name = "progress-report-" + stamp + (k ? "-page-" + std::to_string(k + 1) : "") + ".png";
    const std::string where = engine::Director::shared().pictureKeeper().keep(name, engine::encodePng(*picture));
    if (where.empty()) break;
    kept.push_back(where);
  }
  return kept;
}
