#pragma once
// A word set out on writing lines: each letter is its family's glyph, laid out as every glyph on
// the lines is (tracing/writing_lines.h). Pure geometry: no scene.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/geometry.h"
#include "shell/family.h"
#include "tracing/writing_lines.h"

namespace words {

// The lines, the letter maps and the layout itself (tracing/writing_lines.h), under this name.
using namespace tracing::lines;

// Where a word board sets its word: design coordinates, between the palette and the top buttons.
engine::Rect wordArea();

// The family that draws `letter` with the handwriting model; null when none does.
const shell::FamilyDescription* familyForLetter(char letter, std::string_view model);

// The word laid out in `area`; none when a letter has no family with the model, or its glyph
// does not know its place on the lines. Refuse bad words first (shell::wordProblem).
std::optional<WordLayout> layoutWord(std::string_view word, std::string_view model, engine::Rect area = wordArea());

}  // namespace words
