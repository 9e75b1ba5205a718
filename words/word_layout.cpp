/*
 * Picks for each letter of a word the family and glyph that draw it and hands the list to
 * layoutGlyphs; one letter without a family leaves the whole word without a layout.
 */
#include "words/word_layout.h"

namespace words {

engine::Rect wordArea() { return {200.f, 205.f, 800.f, 500.f}; }

const shell::FamilyDescription* familyForLetter(char letter, std::string_view model) {
  for (const shell::FamilyDescription* family : shell::familiesOffered(model))
    for (std::string_view label : family->cellLabels)
      if (label.size() == 1 && label[0] == letter) return family;
  return nullptr;
}

std::optional<WordLayout> layoutWord(std::string_view word, std::string_view model, engine::Rect area) {
  std::vector<GlyphToLay> glyphs;
  for (char c : word) {
    GlyphToLay g{c, familyForLetter(c, model), 0};
    if (!g.family) return std::nullopt;
    // Glyph numbers count from 1: the label at index 0 is glyph 1.
    for (int i = 0; i < int(g.family->cellLabels.size()); ++i)
      if (g.family->cellLabel(i) == std::string_view(&c, 1)) g.glyph = i + 1;
    glyphs.push_back(g);
  }
  return layoutGlyphs(glyphs, area);
}

}  // namespace words
