#pragma once
// The parents' corner's settings, kept in the store ("Parents_<name>" = "1" or "0", and the
// handwriting model's id). A setting the parents never chose reads as its default: music,
// sounds and the stroke guide as the host's flags say (on when it gave none), the writing lines
// on the glyph boards off, the handwriting model as the host's choice. What the parents chose wins over the host.
#include <span>
#include <string_view>

#include "shell/game_settings.h"
#include "shell/handwriting_model.h"

namespace engine {
class KeyValueStore;
}

namespace shell {

inline constexpr const char* kMusicFile = "LEVEL SCREEN.mp3";

enum class ParentSetting { Music, Sounds, StrokeGuide, FrameRate, WritingLines };

struct ParentSettingInfo {
  ParentSetting setting;
  std::string_view key;
  std::string_view label;       // as the corner shows it
  std::string_view shortLabel;  // on the small screen class, where the text is larger
  // One choice for the whole device (the music a family hears), not one per child.
  bool perDevice = false;
};

std::span<const ParentSettingInfo> parentSettingList();

bool parentSettingOn(const engine::KeyValueStore& store, ParentSetting setting);
// Writes and flushes the choice, and applies it to what is running (the music starts or stops,
// the effects volume follows).
void chooseParentSetting(engine::KeyValueStore& store, ParentSetting setting, bool on);

inline constexpr const char* kHandwritingKey = "Parents_Handwriting";
// Where a store from before the models kept the parents' cursive choice ("1" or "0").
inline constexpr const char* kCursiveLettersKey = "Parents_CursiveLetters";

// The handwriting model whose letters the home screen offers: the parents' choice, else the
// host's, else the default.
const HandwritingModel& lettersInUse(const engine::KeyValueStore& store);
// Writes and flushes the parents' choice of model.
void chooseLetters(engine::KeyValueStore& store, const HandwritingModel& model);

// How forgiving the board is: the game's own (every rule as it stands), or its checkpoint
// markers larger or smaller by a factor; the rating rules are the same at every level.
// Kept per child ("Parents_Forgiveness" = the level's id).
enum class Forgiveness { Game, Easier, Harder };
struct ForgivenessInfo {
  Forgiveness level;
  std::string_view id;
  std::string_view label;       // as the corner shows it
  std::string_view shortLabel;  // on the small screen class
  double markerFactor;          // of the checkpoint markers' size
};
inline constexpr const char* kForgivenessKey = "Parents_Forgiveness";
// The levels in the order the corner steps through them, the game's own first.
std::span<const ForgivenessInfo> forgivenessLevels();
const ForgivenessInfo& forgivenessInUse(const engine::KeyValueStore& store);
// Writes and flushes the parents' choice.
void chooseForgiveness(engine::KeyValueStore& store, Forgiveness level);

// The frame-rate readout as the playing child's setting says; the launch and a change of child
// call it.
void applyFrameRateReadout(const engine::KeyValueStore& store);

// The effects volume the launch and the return from the background set.
float effectsVolume(const engine::KeyValueStore& store);

}  // namespace shell
