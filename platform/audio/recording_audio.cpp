#include <system_error>

#include "platform/audio/audio.h"
#include "platform/base/log.h"

namespace engine {
namespace {

bool isPlayableFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) return true;
  log("audio: sound file %s not found; skipped", file.string().c_str());
  return false;
}

}  // namespace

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
