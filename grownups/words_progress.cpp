#include "grownups/words_progress.h"

#include <algorithm>

#include "grownups/grown_ups_widgets.h"
#include "platform/scene/director.h"
#include "platform/store/key_value_store.h"
#include "shell/word_record.h"

namespace {

constexpr engine::Color4B kCellColor{232, 238, 250, 255};
constexpr engine::Color4B kNameColor{255, 240, 200, 255};
constexpr engine::Color4B kRemoveColor{250, 200, 190, 255};
// The family sections' cells and pitches, so that the two read alike side by side.
constexpr float kCellW = 160, kCellH = 92, kPitchX = 165, kPitchY = 97;
constexpr float kHeading = 50, kFoot = 5;
constexpr float kRemoveSize = 30;

std::string triesText(int tries) { return std::to_string(tries) + (tries == 1 ? " try" : " tries"); }

std::string practiceText(const shell::WordRating& r, CellText text) {
  if (r.tries == 0) return "not yet";
  if (text == CellText::Brief) return triesText(r.tries);
  return triesText(r.tries) + " \xC2\xB7 best " + std::to_string(std::max(r.best, 0)) + " \xC2\xB7 last " +
         std::to_string(std::max(r.last, 0));
}

}  // namespace

float wordsSectionWidth(int columns) { return kProgressSectionWidth + kPitchX * float(columns - kCornerColumns); }

float wordsSectionHeight(size_t words, int columns) {
  const size_t rows = (words + size_t(columns) - 1) / size_t(columns);
  return kHeading + kPitchY * float(rows) + kFoot;
}

std::string wordPracticeSummary(const engine::KeyValueStore& store, std::string_view word) {
  return practiceText(shell::readWordRating(store, word), CellText::Full);
}

WordsSection addWordsSection(engine::Node* parent, const engine::KeyValueStore& store, CellText cellText,
                             bool removable, int columns) {
  using grown_ups::box;
  using grown_ups::text;
  const std::vector<shell::ListedWord> words = shell::wordList(store);
  const float width = wordsSectionWidth(columns), height = wordsSectionHeight(words.size(), columns);
  engine::Node* node = engine::Node::create();
  node->setContentSize({width, height});
  parent->addChild(node);
  WordsSection section{node, text(node, "Words", 32, width / 2, height - 24), {}};

  engine::Texture* filledStar = engine::Director::shared().textureCache().addImage("StarFill_3.png");
  const float top = height - kHeading;
  for (size_t i = 0; i < words.size(); ++i) {
    const shell::ListedWord& word = words[i];
    const bool name = word.source == shell::WordSource::Name;
    const bool own = word.source == shell::WordSource::Own && removable;
    const float x = 10 + kPitchX * float(i % size_t(columns)), y = top - kPitchY * float(i / size_t(columns) + 1);
    engine::LayerColor* cell = box(node, x, y, kCellW, kCellH, name ? kNameColor : kCellColor);
    WordProgressCell c{word, cell, nullptr, nullptr, {}, nullptr};
    // The word across the top, clear of the remove button on the grown-ups' own.
    const float room = own ? kCellW - kRemoveSize - 12 : kCellW - 10;
    c.label = text(cell, word.word, 30, own ? room / 2 + 5 : kCellW / 2, 70, {0, 0, 0});
    grown_ups::fitWidth(c.label, room);
    const shell::WordRating rating = shell::readWordRating(store, word.word);
    for (int k = 0; k < 3; ++k) {
      engine::Sprite* star = engine::Sprite::create("Star_1.png");
      star->setScale(0.28f);
      star->setPosition(kCellW / 2 - 24 + 24 * float(k), 42);
      if (k < rating.best) star->setTexture(filledStar);
      cell->addChild(star);
      c.stars.push_back(star);
    }
    c.practice = text(cell, practiceText(rating, cellText), cellText == CellText::Full ? 16 : 24, kCellW / 2,
                      cellText == CellText::Full ? 14 : 16);
    grown_ups::fitWidth(c.practice, kCellW - 6);
    if (own) {
      c.removeButton = box(cell, kCellW - kRemoveSize - 4, kCellH - kRemoveSize - 4, kRemoveSize, kRemoveSize, kRemoveColor);
      text(c.removeButton, "x", 24, kRemoveSize / 2, kRemoveSize / 2 + 2, {150, 40, 30});
    }
    section.cells.push_back(c);
  }
  return section;
}
