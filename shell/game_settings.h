#pragma once
// What a parent or a host may choose for one run of the game. The host hands it to the
// native-initialisation entry, which keeps it for the run.
#include <optional>
#include <string>
#include <string_view>

namespace shell {

struct GameSettings {
  // The board shows how each glyph is written when it opens, and again when the child stops.
  bool strokeGuide = true;
  // The background music, and the voice lines and sounds, until the parents choose otherwise.
  bool music = true;
  bool sounds = true;
  // The parents' gate shuffles its digits and its answer afresh each time it opens; a
  // scripted run (the headless player's --gate-seed) fixes the shuffle instead.
  unsigned gateSeed = 0;
  // The handwriting model whose letters the home screen's letter buttons open: the id of one
  // of the family table's models (shell/handwriting_model.h); empty for the default model.
  std::string letters = {};
  // The child who plays (found by name, added when missing); empty for the child chosen last.
  std::string child = {};
};

// The settings this run was launched with (the defaults before a launch).
const GameSettings& gameSettings();

// A host option's value for the letters: the id of a handwriting model ("print", "cursive",
// ...); none for anything else.
std::optional<std::string> lettersNamed(std::string_view name);

// The letters an app or a page asked for (GameHost.Builder.letters, the page's ?letters=): the
// model's id; empty (the default model) for none, and, with a log line, for a name no model has.
std::string lettersAskedFor(std::string_view name);

}  // namespace shell
