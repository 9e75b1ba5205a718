/*
 * Stands between the game and a replaceable audio back end. Play requests are traced first, then
 * pass through playable, which filters out names the back end could not use. The volumes and the
 * current music are kept here as well as sent on, so that setBackend can bring a new back end to
 * the same state.
 */
#include "platform/audio/audio.h"

#include <cmath>

#include "platform/base/log.h"
#include "platform/base/trace.h"

namespace engine {
namespace {

float clampVolume(float v) {
  // NaN fails both comparisons below and would come out unchanged. Other values are limited: 1.7
  // becomes 1 and -0.2 becomes 0.
  if (std::isnan(v)) return 0.f;
  return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

void traceVolumes(float music, float effects) {
  trace("volume", {{"music", double(music)}, {"effects", double(effects)}});
}

}  // namespace

// A null source is replaced by the empty one, so assets_ can be used without a null check.
Audio::Audio(std::unique_ptr<AudioBackend> backend, std::shared_ptr<const AssetSource> assets)
    : backend_(std::move(backend)), assets_(assets ? std::move(assets) : makeEmptyAssetSource()) {}

bool Audio::playable(const std::string& file) const {
  if (!isPlainAssetName(file)) {
    log("audio: refusing sound file name \"%s\" (must be a relative name inside the assets)", file.c_str());
    return false;
  }
  if (!assets_->contains(file)) {
    log("audio: sound file \"%s\" not found; skipped", file.c_str());
    return false;
  }
  // Tested last, so bad names are logged even when there is no audio device. A true result also
  // promises callers a non-null backend_.
  return backend_ != nullptr;
}

void Audio::preloadEffect(const std::string& file) {
  if (playable(file)) backend_->preloadEffect(file);
}

void Audio::playEffect(const std::string& file) {
  trace("sound", {{"file", file}});
  if (playable(file)) backend_->playEffect(file);
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
  trace("music", {{"file", file}, {"loop", loop}});
  if (!playable(file)) return;
  // Reached only for a playable name: a refused one leaves the earlier music remembered and
  // playing.
  music_ = Music{file, loop, false};
  backend_->playMusic(file, loop);
}

void Audio::stopBackgroundMusic() {
  music_.reset();
  if (backend_) backend_->stopMusic();
}

void Audio::pauseBackgroundMusic() {
  if (music_) music_->paused = true;
  if (backend_) backend_->pauseMusic();
}

void Audio::resumeBackgroundMusic() {
  if (music_) music_->paused = false;
  if (backend_) backend_->resumeMusic();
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

void Audio::setBackend(std::unique_ptr<AudioBackend> backend, std::shared_ptr<const AssetSource> assets) {
  // The old back end is destroyed here, before the new one gets any call. SdlMixerAudio's
  // destructor halts all channels and music of the mixer, which would also silence music started
  // earlier by its successor.
  backend_ = std::move(backend);
  assets_ = assets ? std::move(assets) : makeEmptyAssetSource();
  // The music and volumes stay remembered without a back end, for a later call that brings one.
  if (!backend_) return;
  // Volumes go first so that restarted music does not begin at the new back end's default level.
  backend_->setMusicVolume(musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
  // A music that did not play for a one-shot is over by now; only a loop is picked up again.
  if (music_ && music_->loop) {
    backend_->playMusic(music_->file, true);
    // Music cannot be started in a paused state through this interface, so it is started and
    // paused at once.
    if (music_->paused) backend_->pauseMusic();
  }
}

}  // namespace engine
