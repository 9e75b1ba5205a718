#pragma once
// The child's words as the parents see them, the way a family's progress is shown: a cell per
// word of the child's list (the name first) with its best stars and what the game keeps of its
// tries; the grown-ups' own words carry a small remove button. The words corner shows it in a
// scrolling page; the report can stack it under the families.
#include <vector>

#include "grownups/progress_section.h"
#include "platform/scene/label.h"
#include "platform/scene/node.h"
#include "platform/scene/sprite.h"
#include "shell/word_list.h"

namespace engine {
class KeyValueStore;
}

struct WordProgressCell {
  shell::ListedWord word;
  engine::Node* cell;
  engine::Label* label;
  engine::Label* practice;  // "2 tries · best 2 · last 2" (Full), "2 tries" (Brief)
  std::vector<engine::Sprite*> stars;
  engine::Node* removeButton;  // on the grown-ups' own words only; none in a report
};

struct WordsSection {
  engine::Node* node;  // wordsSectionWidth(columns) x its height, origin at its lower left
  engine::Label* title;
  std::vector<WordProgressCell> cells;
};

float wordsSectionWidth(int columns = kCornerColumns);
float wordsSectionHeight(size_t words, int columns = kCornerColumns);
// Adds the section of the current child's words to `parent`, its lower-left corner at (0, 0);
// with `removable`, the grown-ups' own words get their remove button.
WordsSection addWordsSection(engine::Node* parent, const engine::KeyValueStore& store, CellText text,
                             bool removable, int columns = kCornerColumns);

// What a word's cell says in full: "not yet", "1 try · best 3 · last 3".
std::string wordPracticeSummary(const engine::KeyValueStore& store, std::string_view word);
