#pragma once
// The glyph families as data: one descriptor per family, in the family table
// (generated/family_table.cpp, written by tools/assetgen from tools/assetgen/families.json).
// Seeding, the home and level screens and the boards all read a family from here; adding a
// family is a change to that data file, not to code.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/geometry.h"
#include "shell/handwriting_model.h"

namespace engine {
class Scene;
}

namespace shell {

// A file name or key made of a fixed text around one decimal number.
struct NamePattern {
  const char* prefix = "";
  const char* suffix = "";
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

// Where a glyph sits on the writing lines, in letter units (baseline y = 0, midline 10, top
// line 20, descender line -10): design = origin + unit * letter. A unit of 0: not known.
struct GlyphOnLines {
  double unit = 0;
  engine::Point origin{0.f, 0.f};  // letter (0, 0), design coordinates
};

struct GlyphData {
  std::vector<engine::Point> points;  // design coordinates, taught order
  std::vector<int> gated;
  std::vector<Gate> gates;  // tried in order; one call opens at most one
  CompletionRule completion;
  StarRule stars;
  GlyphOnLines onLines;
};

// One stroke of a glyph as it is written.
struct CentreLine {
  std::span<const engine::Point> points;  // design coordinates, in the direction of writing
  std::span<const int> checkpoints;       // the glyph's checkpoints that lie along it
};

// A glyph's strokes in the taught order.
using GlyphCentreLines = std::span<const CentreLine>;

// The family's category button on the home screen.
// Its place follows from the list of buttons the screen offers (menus/home_layout.h).
struct HomeButton {
  const char* picture = "";
  const char* label = "";
  bool flipped = false;
  const char* labelPicture = "";  // shown in place of the label when there is one
};

struct FamilyDescription {
  const char* id;           // the data files' name of the family ("capital")
  const char* displayName;  // "capital letters"
  int category;             // its WhichCatagory value; 0 when the home screen does not offer it
  int glyphCount;           // alphabetCNT runs from 1 to glyphCount
  // The store flag of the seeding step that writes its keys: the families that share it are
  // seeded together, once per store.
  const char* seedingFlag;
  NamePattern ratingKeys;   // with the 0-based glyph index
  NamePattern lockKeys;
  std::span<const char* const> cellLabels;  // the level screen's label of each glyph
  bool gridScrolls;                          // a grid taller than the screen, scrolled
  HomeButton homeButton;
  // The handwriting models with which the home screen offers the family; every model when none.
  std::span<const char* const> models;
  // Pictures of the glyphs that the level screen's cells show in place of their labels; none
  // (an empty prefix) for text labels.
  NamePattern cellPictures;

  // The board. No board class: the family cannot be played yet.
  const char* boardClass;
  engine::Scene* (*boardScene)();
  NamePattern arrowPicture;  // with alphabetCNT
  NamePattern fillPicture;
  NamePattern outlinePicture;
  double glyphScaleX, glyphScaleY;
  NamePattern glyphVoice;
  int checkpointDoneSize;
  // A touch that begins tests every open checkpoint; otherwise only a checkpoint that is the
  // single one of its stroke (a dot, which a child gives as a plain tap).
  bool hitsOnTouchBegan;
  bool logsWhilePainting;
  std::span<const GlyphData> glyphs;              // glyphs[alphabetCNT - 1]
  std::span<const GlyphCentreLines> centreLines;  // the same glyphs' strokes

  std::string ratingKey(int index) const { return ratingKeys(index); }
  std::string lockKey(int index) const { return lockKeys(index); }

  // The glyph of alphabetCNT n; null outside the family.
  const GlyphData* glyph(int n) const {
    return n >= 1 && n <= static_cast<int>(glyphs.size()) ? &glyphs[n - 1] : nullptr;
  }
  // The strokes of alphabetCNT n; none outside the family.
  GlyphCentreLines strokesOf(int n) const {
    return n >= 1 && n <= static_cast<int>(centreLines.size()) ? centreLines[n - 1] : GlyphCentreLines{};
  }
  // The level screen's label of glyph index i ("" outside the family).
  std::string_view cellLabel(int index) const {
    return index >= 0 && index < static_cast<int>(cellLabels.size()) ? cellLabels[index] : "";
  }
  bool hasBoard() const { return boardScene != nullptr && !glyphs.empty(); }
  // Whether the home screen offers the family when this handwriting model is in use.
  bool offeredWith(std::string_view model) const {
    if (models.empty()) return true;
    for (std::string_view m : models)
      if (m == model) return true;
    return false;
  }
};

// Every family, in the table's order: the order of seeding and of the home screen's buttons.
std::span<const FamilyDescription> families();
// The family of a home-screen category; null for any value no family has.
const FamilyDescription* familyOfCategory(int whichCatagory);
// The family of a data-file id; null when there is none.
const FamilyDescription* familyNamed(std::string_view id);
// Every family a child can practise (offered on the home screen with some handwriting model, and
// played on a board), in the table's order: the parents' corner and its report show them all.
std::vector<const FamilyDescription*> familiesPractisable();
// The families the home screen offers with a handwriting model, in the order of its buttons: the model's own families first (its letters, and numbers of
// its own), then those it shares with other models (the print numbers of print and cursive),
// then those every model offers; each in the table's order.
std::vector<const FamilyDescription*> familiesOffered(std::string_view model);

}  // namespace shell
