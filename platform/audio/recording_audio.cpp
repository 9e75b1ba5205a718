/*
 * Appends audio requests to calls_ in the order they arrive; music and effects are recorded only
 * if isPlayableFile accepts the file, while volume changes are recorded unconditionally.
 */
#include "platform/audio/audio.h"

namespace engine {

void RecordingAudio::playMusic(const std::filesystem::path& file, bool loop) {
  if (isPlayableFile(file)) calls_.push_back({"music", file.string(), loop, 0.f});
}

void RecordingAudio::setMusicVolume(float volume) {
  calls_.push_back({"musicVolume", {}, false, volume});
}

void RecordingAudio::setEffectsVolume(float volume) {
  calls_.push_back({"effectsVolume", {}, false, volume});
}

void RecordingAudio::playEffect(const std::filesystem::path& file) {
  if (isPlayableFile(file)) calls_.push_back({"effect", file.string(), false, 0.f});
}

}  // namespace engine
