#pragma once
// One family's progress as the parents see it: its name, the glyphs to practise again, and a
// cell per glyph with its stars and lock as the level screen shows them and what the game
// keeps of its practice; a family the child has never practised is only its name and one line
// that says so. The corner's page shows one section; the report stacks them all.
#include <span>
#include <vector>

#include "platform/scene/label.h"
#include "platform/scene/node.h"
#include "platform/scene/sprite.h"
#include "shell/family.h"

namespace engine {
class KeyValueStore;
}

// The corner's page has room for this many cells a row; the report may lay them out wider.
inline constexpr int kCornerColumns = 6;
inline constexpr float kProgressSectionWidth = 1000;  // with kCornerColumns

// How much a cell says: everything (tries, best, last, the date) where its small text can be
// read, or only the tries in larger text on the small screen class.
enum class CellText { Full, Brief };

struct ProgressCell {
  int glyph;
  engine::Node* cell;
  engine::Node* label;      // its text, or its picture for a family drawn in pictures (cursive)
  engine::Label* practice;  // "2 tries · best 2 · last 2" (Full), "2 tries" (Brief)
  engine::Label* when;      // the last time it was traced; none when Brief
  std::vector<engine::Sprite*> stars;
  engine::Sprite* lock;
  bool practiseThis;
};

struct ProgressSection {
  engine::Node* node;  // progressSectionWidth x progressSectionHeight, origin at its lower left
  engine::Label* title;
  engine::Label* practiseTheseLine;  // "Not practised yet" for a family never practised
  std::vector<ProgressCell> cells;   // none for a family never practised
};

float progressSectionWidth(int columns);
// The height of the family's section: its two lines of titles and its rows of cells, or the two
// lines alone for a family never practised.
float progressSectionHeight(const engine::KeyValueStore& store, const shell::FamilyDescription& family,
                            int columns = kCornerColumns);
float progressSectionHeight(const shell::FamilyDescription& family, bool practised, int columns);
// Adds the family's section to `parent`, its lower-left corner at (0, 0).
ProgressSection addProgressSection(engine::Node* parent, const engine::KeyValueStore& store,
                                   const shell::FamilyDescription& family, CellText text,
                                   int columns = kCornerColumns);

// What a cell's practice says in full: "not yet", "1 try · best 3 · last 3".
std::string practiceSummary(const engine::KeyValueStore& store, const shell::FamilyDescription& family, int glyph);
