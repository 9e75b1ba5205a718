#pragma once
// What sets one glyph family apart from the others: its glyphs with their checkpoints, gates
// and rating rules, its file names and store keys, and the few behaviours that differ.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "shell/progress_store.h"
#include "tracing/centre_lines.h"

namespace tracing {

// A file name or key made of a fixed text around one decimal number.
struct NamePattern {
  const char* prefix = nullptr;
  const char* suffix = nullptr;
  explicit operator bool() const { return prefix != nullptr; }
  std::string operator()(int n) const { return prefix + std::to_string(n) + suffix; }
};

// Releases its checkpoints once every condition checkpoint reads done. The latch picks the
// scene flag: 0 the first gate, 1 the second.
struct Gate {
  std::vector<int> condition;
  int latch = 0;
  std::vector<int> releases;
};

// Finished when hitCount reaches `count` (at least) or equals it (exactly).
struct CompletionRule {
  bool exactly = false;
  int count = 0;
  bool isMet(int hitCount) const { return exactly ? hitCount == count : hitCount >= count; }
};

// The lowest in-order count that earns each rating ("0" to "3"); none where a rating cannot
// occur. Counts above `highest` earn nothing.
struct StarRule {
  std::array<std::optional<int>, 4> lowest;
  int highest = 0;
  std::optional<int> ratingFor(int inOrderCount) const;
};

struct GlyphData {
  std::vector<engine::Point> points;  // design coordinates, taught order
  std::vector<int> gated;
  std::vector<Gate> gates;  // tried in order; one call opens at most one
  CompletionRule completion;
  StarRule stars;
};

struct FamilyDescription {
  int lastGlyph;               // alphabetCNT of the last glyph
  int topBarNextWhileAtMost;   // the top-bar next button acts while alphabetCNT <= this
  NamePattern arrowPicture;
  NamePattern fillPicture;
  NamePattern outlinePicture;
  double glyphScaleX, glyphScaleY;
  shell::Family storeFamily;  // whose rating and lock keys this family writes
  NamePattern glyphVoice;
  int checkpointDoneSize;
  // A touch that begins tests every open checkpoint; otherwise only a checkpoint that is the
  // single one of its stroke (a dot, which a child gives as a plain tap).
  bool hitsOnTouchBegan;
  bool logsWhilePainting;
  std::vector<GlyphData> glyphs;  // glyphs[alphabetCNT - 1]
  std::span<const GlyphCentreLines> centreLines;  // the same glyphs' strokes
  // A small picture of the glyph for the menus, where a text label cannot show it (cursive).
  NamePattern labelPicture{};

  // Store keys for the 0-based glyph index.
  std::string lockKey(int index) const { return shell::lockKey(storeFamily, index); }
  std::string ratingKey(int index) const { return shell::ratingKey(storeFamily, index); }

  // The glyph of alphabetCNT n; null outside the family.
  const GlyphData* glyph(int n) const {
    return n >= 1 && n <= static_cast<int>(glyphs.size()) ? &glyphs[n - 1] : nullptr;
  }
  // The strokes of alphabetCNT n; none outside the family.
  GlyphCentreLines strokesOf(int n) const {
    return n >= 1 && n <= static_cast<int>(centreLines.size()) ? centreLines[n - 1] : GlyphCentreLines{};
  }
};

const FamilyDescription& capitalLetters();
const FamilyDescription& smallLetters();
const FamilyDescription& numbers();
// The cursive letters, on the store keys the launch seeds for them (tracing/cursive_letters.cpp,
// generated with their pictures).
const FamilyDescription& cursiveCapitalLetters();
const FamilyDescription& cursiveSmallLetters();

}  // namespace tracing
