#include "shell/parent_settings.h"

#include "platform/audio/audio.h"
#include "platform/scene/director.h"
#include "platform/store/key_value_store.h"
#include "shell/game_settings.h"

namespace shell {

namespace {

constexpr ParentSettingInfo kSettings[] = {
    {ParentSetting::Music, "Parents_Music", "Music", "Music", true},
    {ParentSetting::Sounds, "Parents_Sounds", "Voice and sounds", "Sounds", true},
    {ParentSetting::StrokeGuide, "Parents_StrokeGuide", "Letter guide", "Guide"},
    {ParentSetting::FrameRate, "Parents_FrameRate", "Frame rate", "FPS"},
    {ParentSetting::WritingLines, "Parents_WritingLines", "Writing lines", "Lines"},
};

constexpr ForgivenessInfo kForgiveness[] = {
    {Forgiveness::Game, "game", "Targets: normal", "Targets", 1.0},
    {Forgiveness::Easier, "easier", "Targets: larger, easier", "Big targets", 1.5},
    {Forgiveness::Harder, "harder", "Targets: smaller, harder", "Small targets", 0.8},
};

const ParentSettingInfo& infoOf(ParentSetting setting) {
  for (const ParentSettingInfo& info : kSettings)
    if (info.setting == setting) return info;
  return kSettings[0];
}

bool defaultOf(ParentSetting setting) {
  switch (setting) {
    case ParentSetting::StrokeGuide: return gameSettings().strokeGuide;
    case ParentSetting::Music: return gameSettings().music;
    case ParentSetting::Sounds: return gameSettings().sounds;
    case ParentSetting::FrameRate: return true;  // as the launch has always switched it on
    case ParentSetting::WritingLines: return false;  // the glyph boards as they have always been
  }
  return true;
}

}  // namespace

std::span<const ParentSettingInfo> parentSettingList() { return kSettings; }

bool parentSettingOn(const engine::KeyValueStore& store, ParentSetting setting) {
  const std::string value = store.getString(infoOf(setting).key);
  if (value == "1") return true;
  if (value == "0") return false;
  return defaultOf(setting);
}

void chooseParentSetting(engine::KeyValueStore& store, ParentSetting setting, bool on) {
  store.setString(infoOf(setting).key, on ? "1" : "0");
  store.flush();
  auto& audio = engine::Director::shared().audio();
  if (setting == ParentSetting::Music) {
    if (on) {
      audio.playBackgroundMusic(kMusicFile, true);
      audio.setBackgroundMusicVolume(1.0f);
    } else {
      audio.stopBackgroundMusic();
    }
  } else if (setting == ParentSetting::Sounds) {
    audio.setEffectsVolume(effectsVolume(store));
  } else if (setting == ParentSetting::FrameRate) {
    applyFrameRateReadout(store);
  }
}

void applyFrameRateReadout(const engine::KeyValueStore& store) {
  engine::Director::shared().setDisplayStats(parentSettingOn(store, ParentSetting::FrameRate));
}

std::span<const ForgivenessInfo> forgivenessLevels() { return kForgiveness; }

const ForgivenessInfo& forgivenessInUse(const engine::KeyValueStore& store) {
  const std::string id = store.getString(kForgivenessKey, 16);
  for (const ForgivenessInfo& info : kForgiveness)
    if (info.id == id) return info;
  return kForgiveness[0];
}

void chooseForgiveness(engine::KeyValueStore& store, Forgiveness level) {
  for (const ForgivenessInfo& info : kForgiveness)
    if (info.level == level) store.setString(kForgivenessKey, info.id);
  store.flush();
}

const HandwritingModel& lettersInUse(const engine::KeyValueStore& store) {
  if (const HandwritingModel* chosen = handwritingModelNamed(store.getString(kHandwritingKey))) return *chosen;
  const std::string cursive = store.getString(kCursiveLettersKey);
  const HandwritingModel* cursiveModel = handwritingModelNamed("cursive");
  if (cursive == "1" && cursiveModel) return *cursiveModel;
  if (cursive == "0") return handwritingModels().front();
  if (const HandwritingModel* host = handwritingModelNamed(gameSettings().letters)) return *host;
  return handwritingModels().front();
}

void chooseLetters(engine::KeyValueStore& store, const HandwritingModel& model) {
  store.setString(kHandwritingKey, model.id);
  store.flush();
}

float effectsVolume(const engine::KeyValueStore& store) {
  return parentSettingOn(store, ParentSetting::Sounds) ? 1.0f : 0.0f;
}

}  // namespace shell
