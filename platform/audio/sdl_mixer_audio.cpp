/*
 * Plays music and effects through SDL_mixer from bytes the asset source supplies. The factory
 * starts SDL audio if needed, opens a device and only then builds the back end, whose destructor
 * undoes those steps. Music is streamed, so its bytes are kept beside it; effects are decoded once
 * per name and stay cached until destruction. A sound that cannot be read, decoded or given a
 * channel is skipped.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/audio.h"
#include "platform/base/log.h"

namespace engine {
namespace {

// Maps 0.0 - 1.0 to the mixer's 0 - 128, rounding to nearest: 0.5 gives 64 and 0.3 gives 38. The
// range is not checked here; Audio clamps volumes before passing them on.
int mixerVolume(float volume) { return int(std::lround(volume * MIX_MAX_VOLUME)); }

class SdlMixerAudio : public AudioBackend {
 public:
  SdlMixerAudio(bool ownsSdlAudio, std::shared_ptr<const AssetSource> assets)
      : ownsSdlAudio_(ownsSdlAudio), assets_(std::move(assets)) {}

  ~SdlMixerAudio() override {
    // Playback stops before the chunks and music it uses are freed, and they are freed before the
    // device closes. musicBytes_ is a member, so it outlives this body and thus the music reading
    // from it.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, chunk] : effects_) Mix_FreeChunk(chunk);
    if (music_) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    Mix_Quit();
    if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void playMusic(const std::string& name, bool loop) override {
    auto bytes = assets_->read(name);
    if (!bytes) return;
    // The decoder streams from these bytes while the music plays: they live with it.
    auto held = std::make_unique<AssetBytes>(std::move(*bytes));
    // SDL_RWFromConstMem does not copy the bytes. The final 1 makes the mixer close the SDL_RWops
    // itself, so there is nothing to release on failure.
    Mix_Music* next = Mix_LoadMUS_RW(SDL_RWFromConstMem(held->data(), int(held->size())), 1);
    if (!next) {
      log("audio: cannot load music %s: %s; skipped", name.c_str(), Mix_GetError());
      return;
    }
    // -1 repeats without end, 1 plays once.
    if (Mix_PlayMusic(next, loop ? -1 : 1) != 0) {
      log("audio: cannot play music %s: %s; skipped", name.c_str(), Mix_GetError());
      Mix_FreeMusic(next);
      return;
    }
    // The new music has already replaced the old one in the mixer. The old music must be freed
    // before musicBytes_ is overwritten, because that releases the bytes it streamed from.
    if (music_) Mix_FreeMusic(music_);
    music_ = next;
    musicBytes_ = std::move(held);
  }

  void stopMusic() override { Mix_HaltMusic(); }
  void pauseMusic() override { Mix_PauseMusic(); }
  void resumeMusic() override { Mix_ResumeMusic(); }

  void setMusicVolume(float volume) override { Mix_VolumeMusic(mixerVolume(volume)); }

  void setEffectsVolume(float volume) override {
    effectsVolume_ = mixerVolume(volume);
    Mix_Volume(-1, effectsVolume_);  // effects already playing follow too (going to background)
  }

  void preloadEffect(const std::string& name) override { effect(name); }

  void playEffect(const std::string& name) override {
    Mix_Chunk* chunk = effect(name);
    if (!chunk) return;
    // -1 picks the first free channel and 0 means no repeats. The same chunk may sound on several
    // channels at once.
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
      log("audio: no free channel for %s: %s; skipped", name.c_str(), Mix_GetError());
      return;
    }
    Mix_Volume(channel, effectsVolume_);
  }

 private:
  // Returns the cached chunk or loads it on first use; null means it was skipped. The map owns the
  // chunks, so callers must not free them.
  Mix_Chunk* effect(const std::string& name) {
    if (auto it = effects_.find(name); it != effects_.end()) return it->second;
    auto bytes = assets_->read(name);
    if (!bytes) return nullptr;
    // Decoded in full: the chunk does not need the bytes afterwards.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1);
    if (!chunk) {
      // Not cached: an asset that is fixed later (staged while running) still plays.
      log("audio: cannot load sound %s: %s; skipped", name.c_str(), Mix_GetError());
      return nullptr;
    }
    effects_.emplace(name, chunk);
    return chunk;
  }

  // True only if the factory started SDL's audio subsystem; otherwise it belongs to someone else
  // and is left running.
  bool ownsSdlAudio_;
  std::shared_ptr<const AssetSource> assets_;
  Mix_Music* music_ = nullptr;
  std::unique_ptr<AssetBytes> musicBytes_;
  std::unordered_map<std::string, Mix_Chunk*> effects_;
  int effectsVolume_ = MIX_MAX_VOLUME;
};

// Tries the formats in order until one opens. The 2048-frame buffer lasts about 46 ms at 44100 Hz
// and 93 ms at 22050 Hz.
bool openDevice() {
  // Preferred first; the smaller formats for devices that refuse CD quality or stereo.
  const struct { int rate, channels; } formats[] = {{44100, 2}, {44100, 1}, {22050, 2}, {22050, 1}};
  for (const auto& f : formats)
    if (Mix_OpenAudio(f.rate, MIX_DEFAULT_FORMAT, f.channels, 2048) == 0) return true;
  return false;
}

}  // namespace

std::unique_ptr<AudioBackend> makeSdlMixerAudio(std::shared_ptr<const AssetSource> assets) {
  // Must be asked before the subsystem is started below, or the answer would always be that it was
  // already running.
  const bool ownsSdlAudio = SDL_WasInit(SDL_INIT_AUDIO) == 0;
  if (ownsSdlAudio && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("audio: no audio device (%s); sound is off", SDL_GetError());
    return nullptr;
  }
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
    log("audio: MP3 decoding unavailable (%s); MP3 sounds will be skipped", Mix_GetError());
  if (!openDevice()) {
    // Logged before the clean-up so that the error text is still that of the failed open.
    log("audio: cannot open the audio device (%s); sound is off", Mix_GetError());
    Mix_Quit();
    if (ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // At most 16 effects sound together; a further one finds no channel and is dropped by
  // playEffect.
  Mix_AllocateChannels(16);
  return std::make_unique<SdlMixerAudio>(ownsSdlAudio, std::move(assets));
}

}  // namespace engine
