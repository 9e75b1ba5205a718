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
  // The home screen's letter buttons open the print letters or the cursive ones.
  enum class Letters { Print, Cursive };
  Letters letters = Letters::Print;
  // The child who plays (found by name, added when missing); empty for the child chosen last.
  std::string child = {};
};

// The settings this run was launched with (the defaults before a launch).
const GameSettings& gameSettings();

// A host option's value for the letters: "print" or "cursive"; none for anything else.
inline std::optional<GameSettings::Letters> lettersNamed(std::string_view name) {
  if (name == "print") return GameSettings::Letters::Print;
  if (name == "cursive") return GameSettings::Letters::Cursive;
  return std::nullopt;
}

}  // namespace shell
