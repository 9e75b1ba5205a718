#pragma once
// What a parent or a host may choose for one run of the game. The host hands it to the
// native-initialisation entry, which keeps it for the run.
namespace shell {

struct GameSettings {
  // The board shows how each glyph is written when it opens, and again when the child stops.
  bool strokeGuide = true;
  // The parents' gate shuffles its digits and its answer afresh each time it opens; a
  // scripted run (the headless player's --gate-seed) fixes the shuffle instead.
  unsigned gateSeed = 0;
};

// The settings this run was launched with (the defaults before a launch).
const GameSettings& gameSettings();

}  // namespace shell
