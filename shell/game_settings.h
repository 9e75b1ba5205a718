#pragma once
// What a parent or a host may choose for one run of the game. The host hands it to the
// native-initialisation entry, which keeps it for the run.
namespace shell {

struct GameSettings {
  // The board shows how each glyph is written when it opens, and again when the child stops.
  bool strokeGuide = true;
};

// The settings this run was launched with (the defaults before a launch).
const GameSettings& gameSettings();

}  // namespace shell
