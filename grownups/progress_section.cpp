#include "grownups/progress_section.h"

#include <algorithm>
#include <cctype>

#include "grownups/grown_ups_widgets.h"
#include "platform/scene/director.h"
#include "platform/store/key_value_store.h"
#include "shell/practice_record.h"
#include "shell/progress_store.h"

namespace {

constexpr engine::Color3B kWarning{190, 70, 20};
constexpr engine::Color4B kCellColor{232, 238, 250, 255};
constexpr engine::Color4B kPractiseColor{255, 222, 190, 255};
constexpr float kCellW = 160, kCellH = 92, kPitchX = 165, kPitchY = 97;
constexpr float kHeading = 80, kFoot = 5;  // above the cells: the name and the practise line
constexpr size_t kMostToPractise = 8;

int rowsOf(const shell::FamilyDescription& family, int columns) { return (family.glyphCount + columns - 1) / columns; }

std::string triesText(int attempts) { return std::to_string(attempts) + (attempts == 1 ? " try" : " tries"); }

std::string practiceText(const shell::GlyphPractice& p, CellText text) {
  if (p.attempts == 0) return "not yet";
  if (text == CellText::Brief) return triesText(p.attempts);
  return triesText(p.attempts) + " \xC2\xB7 best " + std::to_string(p.best.value_or(0)) + " \xC2\xB7 last " +
         std::to_string(p.last.value_or(0));
}

}  // namespace

float progressSectionWidth(int columns) { return kProgressSectionWidth + kPitchX * float(columns - kCornerColumns); }

float progressSectionHeight(const shell::FamilyDescription& family, bool practised, int columns) {
  return practised ? kHeading + kPitchY * float(rowsOf(family, columns)) + kFoot : kHeading;
}

float progressSectionHeight(const engine::KeyValueStore& store, const shell::FamilyDescription& family, int columns) {
  return progressSectionHeight(family, shell::practisedAny(store, family), columns);
}

std::string practiceSummary(const engine::KeyValueStore& store, const shell::FamilyDescription& family, int glyph) {
  return practiceText(shell::practiceOf(store, family, glyph), CellText::Full);
}

ProgressSection addProgressSection(engine::Node* parent, const engine::KeyValueStore& store,
                                   const shell::FamilyDescription& family, CellText cellText, int columns) {
  using grown_ups::box;
  using grown_ups::text;
  const float width = progressSectionWidth(columns), height = progressSectionHeight(store, family, columns);
  engine::Node* node = engine::Node::create();
  node->setContentSize({width, height});
  parent->addChild(node);

  std::string name = family.displayName;
  if (!name.empty()) name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
  engine::Label* title = text(node, name, 32, width / 2, height - 24);
  if (!shell::practisedAny(store, family))
    return {node, title, text(node, "Not practised yet", 26, width / 2, height - 58, {90, 90, 110}), {}};

  const std::vector<int> weak = shell::practiseThese(store, family, kMostToPractise);
  std::string line = weak.empty() ? "Nothing to practise again yet" : "Practise these:";
  for (size_t k = 0; k < weak.size(); ++k) line += (k ? ", " : " ") + std::string(family.cellLabel(weak[k]));
  ProgressSection section{node, title, text(node, line, 26, width / 2, height - 58, kWarning), {}};
  grown_ups::fitWidth(section.practiseTheseLine, width - 20);

  engine::Texture* filledStar = engine::Director::shared().textureCache().addImage("StarFill_3.png");
  const float top = height - kHeading;
  for (int i = 0; i < family.glyphCount; ++i) {
    const bool practise = std::find(weak.begin(), weak.end(), i) != weak.end();
    const float x = 10 + kPitchX * float(i % columns), y = top - kPitchY * float(i / columns + 1);
    engine::LayerColor* cell = box(node, x, y, kCellW, kCellH, practise ? kPractiseColor : kCellColor);
    const std::string picture = *family.cellPictures.prefix ? family.cellPictures(i + 1) : "";
    ProgressCell c{i, cell, grown_ups::glyphText(cell, std::string(family.cellLabel(i)), picture, 46, 24, 62, {0, 0, 0}),
                   nullptr, nullptr, {}, nullptr, practise};
    const int filled = shell::filledStars(store.getString(family.ratingKey(i)));
    for (int k = 0; k < 3; ++k) {
      engine::Sprite* star = engine::Sprite::create("Star_1.png");
      star->setScale(0.32f);
      star->setPosition(66 + 26 * float(k), 64);
      if (k < filled) star->setTexture(filledStar);
      cell->addChild(star);
      c.stars.push_back(star);
    }
    c.lock = engine::Sprite::create("Lock.png");
    c.lock->setScale(0.17f);
    c.lock->setPosition(144, 64);
    c.lock->setVisible(!shell::isUnlocked(store, family, i));
    cell->addChild(c.lock);
    const shell::GlyphPractice p = shell::practiceOf(store, family, i);
    if (cellText == CellText::Full) {
      c.practice = text(cell, practiceText(p, cellText), 16, kCellW / 2, 32);
      c.when = text(cell, p.lastTraced, 15, kCellW / 2, 12, {90, 90, 110});
    } else {
      c.practice = text(cell, practiceText(p, cellText), 30, kCellW / 2, 22);
    }
    grown_ups::fitWidth(c.practice, kCellW - 6);
    section.cells.push_back(c);
  }
  return section;
}
