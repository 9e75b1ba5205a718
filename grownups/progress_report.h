#pragma once
// The report a parent can hand a teacher: pages of A4 proportions (kReportPageWidth x
// kReportPageHeight pixels, more pages as needed), printable on white. The first page opens with
// the child's name, the period the report covers, the day it was made and the totals (glyphs
// tried, mastered, time practised); then every family the corner shows, each its name, the glyphs
// to practise again and a cell per glyph with its stars (a family never practised in one line,
// two such to a line, after the others); then the first and latest traces of the most
// improved glyphs; then, once a word was tried, the child's words with their stars, as the
// corner shows them. Every page ends with the child's name and its number. Drawn
// on its own at its design size whatever the screen class, each page a PNG handed to the
// host's picture keeper: several PNGs for several pages, which every host keeps or shares as
// it keeps one.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "grownups/progress_section.h"
#include "grownups/trace_strip.h"
#include "grownups/words_progress.h"
#include "platform/base/ref.h"
#include "platform/render/image.h"
#include "platform/scene/label.h"
#include "platform/scene/node.h"
#include "shell/family.h"

namespace engine {
class KeyValueStore;
}

// A4's proportions at 150 dots an inch.
inline constexpr int kReportPageWidth = 1240, kReportPageHeight = 1754;
// Cells a row in the report's family sections: as many as the page is wide for.
inline constexpr int kReportColumns = 7;
// Glyphs whose first and latest traces the report shows, the most improved first.
inline constexpr size_t kReportImprovedGlyphs = 4;

// What the report says of the child and the period: plain values, filled by the caller.
struct ReportFacts {
  std::string childName;
  std::string from, to;  // "YYYY-MM-DD": the first day practised and the day made
  std::string madeOn;    // "YYYY-MM-DD"
  // Time on the boards within the period; none where the store keeps no such time.
  std::optional<int64_t> secondsPractised;
};

// The child playing, the period from the first practice the store records to `today`, made
// `today`, and the time on the boards the store keeps (every day it counted).
ReportFacts reportFactsOf(const engine::KeyValueStore& store, const std::string& today);

struct ReportPage {
  engine::RefPtr<engine::Node> node;      // kReportPageWidth x kReportPageHeight
  std::vector<ProgressSection> sections;  // the families on this page, from the top
  std::vector<size_t> sectionFamilies;    // of each section, its family's place in those given
};

struct ImprovedGlyph {
  const shell::FamilyDescription* family;
  int glyph;
  std::vector<TracePicture> pictures;  // its first and its latest (one when they are one)
};

struct ProgressReport {
  std::vector<ReportPage> pages;
  engine::Label* name = nullptr;    // the child's name, at the top of the first page
  engine::Label* period = nullptr;  // "1 December 2026 to 31 December 2026"
  engine::Label* madeOn = nullptr;  // "Made on 2026-12-31"
  engine::Label* tried = nullptr;
  engine::Label* mastered = nullptr;
  engine::Label* timePractised = nullptr;
  std::vector<ImprovedGlyph> improved;
  // The child's words, when any was tried.
  std::optional<WordsSection> words;
  std::vector<const ProgressSection*> sections() const;  // every family's, in the order given
};

// The report of the families in the order given.
ProgressReport buildProgressReport(const engine::KeyValueStore& store,
                                   std::span<const shell::FamilyDescription* const> families, const ReportFacts& facts);
// With the facts the store and today's date give.
ProgressReport buildProgressReport(const engine::KeyValueStore& store,
                                   std::span<const shell::FamilyDescription* const> families);
// A page's pixels (opaque, white behind it), or none when the renderer cannot read them.
std::optional<engine::Image> drawProgressReport(engine::Node* page);
// Draws every page and hands the PNGs to the picture keeper: the first as
// "progress-report-<date>-<time>.png", the next as "...-page-2.png" and on. Where they went;
// none when the first was not kept.
std::vector<std::string> keepProgressReport(const ProgressReport& report);

// "1 h 05 min", "12 min", "under a minute"
std::string practisedText(int64_t seconds);
