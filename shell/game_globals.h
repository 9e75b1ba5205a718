#pragma once
// The game's state that outlives a screen (besides the device profile and the progress store).
#include "platform/base/geometry.h"

extern int WhichCatagory;            // the chosen family's category: 1 capital letters, 2 small letters, 3 numbers (shell/family.h)
extern int alphabetCNT;              // the 1-based current glyph
extern engine::Color3B pencilColor;  // the brush colour of every tracing scene

namespace shell {
// Puts every game global (device profile, selection, pencil, ad pacing) back to its value at
// process start. For tests.
void resetGameGlobals();
// The selection and the pencil back to their values at start, for a new game after the end.
// The ad pacing counts scene entries of the whole process and goes on.
void resetSelection();
}  // namespace shell
