#include "platform/audio/audio.h"

#include <cmath>
#include <optional>
#include <system_error>

#include "platform/base/log.h"
#include "platform/base/trace.h"

namespace engine {
namespace {

float clampVolume(float v) {
  if (std::isnan(v)) return 0.f;
  return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

// File names may come from data, so only plain relative names below the asset root are played.
std::optional<std::filesystem::path> resolve(const std::filesystem::path& root,
                                             const std::string& file) {
  const std::filesystem::path name(file);
  bool bad = file.empty() || file.find('\0') != std::string::npos || name.has_root_path();
  for (const auto& part : name)
    if (part == "..") bad = true;
  if (bad) {
    log("audio: refusing sound file name \"%s\" (must be a relative name inside the assets)",
        file.c_str());
    return std::nullopt;
  }
  return root / name;
}

void traceVolumes(float music, float effects) {
  trace("volume", {{"music", double(music)}, {"effects", double(effects)}});
}

}  // namespace

bool isPlayableFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) return true;
  log("audio: sound file %s not found; skipped", file.string().c_str());
  return false;
}

// A null back end (no audio device) is allowed: calls are still traced, nothing plays.
Audio::Audio(std::unique_ptr<AudioBackend> backend, std::filesystem::path assetRoot)
    : backend_(std::move(backend)), assetRoot_(std::move(assetRoot)) {}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
  trace("music", {{"file", file}, {"loop", loop}});
  if (auto path = resolve(assetRoot_, file); path && backend_) backend_->playMusic(*path, loop);
}

void Audio::setBackgroundMusicVolume(float volume) {
  musicVolume_ = clampVolume(volume);
  if (backend_) backend_->setMusicVolume(musicVolume_);
  traceVolumes(musicVolume_, effectsVolume_);
}

void Audio::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume);
  if (backend_) backend_->setEffectsVolume(effectsVolume_);
  traceVolumes(musicVolume_, effectsVolume_);
}

void Audio::playEffect(const std::string& file) {
  trace("sound", {{"file", file}});
  if (auto path = resolve(assetRoot_, file); path && backend_) backend_->playEffect(*path);
}

}  // namespace engine
