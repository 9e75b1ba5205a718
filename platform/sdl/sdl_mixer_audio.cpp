#include "platform/sdl/sdl_mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/base/log.h"

namespace engine {
namespace {

int mixerVolume(float volume) { return int(std::lround(volume * MIX_MAX_VOLUME)); }

class SdlMixerAudio : public AudioBackend {
 public:
  explicit SdlMixerAudio(bool ownsSdlAudio) : ownsSdlAudio_(ownsSdlAudio) {}

  ~SdlMixerAudio() override {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, chunk] : effects_) Mix_FreeChunk(chunk);
    if (music_) Mix_FreeMusic(music_);
    Mix_CloseAudio();
    Mix_Quit();
    if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void playMusic(const std::filesystem::path& file, bool loop) override {
    Mix_Music* next = Mix_LoadMUS(file.string().c_str());
    if (!next) {
      log("audio: cannot load music %s: %s; skipped", file.string().c_str(), Mix_GetError());
      return;
    }
    if (Mix_PlayMusic(next, loop ? -1 : 1) != 0) {
      log("audio: cannot play music %s: %s; skipped", file.string().c_str(), Mix_GetError());
      Mix_FreeMusic(next);
      return;
    }
    if (music_) Mix_FreeMusic(music_);
    music_ = next;
  }

  void setMusicVolume(float volume) override { Mix_VolumeMusic(mixerVolume(volume)); }

  void setEffectsVolume(float volume) override {
    effectsVolume_ = mixerVolume(volume);
    Mix_Volume(-1, effectsVolume_);  // effects already playing follow too (going to background)
  }

  void playEffect(const std::filesystem::path& file) override {
    Mix_Chunk* chunk = effect(file);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
      log("audio: no free channel for %s: %s; skipped", file.string().c_str(), Mix_GetError());
      return;
    }
    Mix_Volume(channel, effectsVolume_);
  }

 private:
  Mix_Chunk* effect(const std::filesystem::path& file) {
    const std::string key = file.string();
    if (auto it = effects_.find(key); it != effects_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(key.c_str());
    if (!chunk) {
      // Not cached: a file that appears later (assets staged while running) still plays.
      log("audio: cannot load sound %s: %s; skipped", key.c_str(), Mix_GetError());
      return nullptr;
    }
    effects_.emplace(key, chunk);
    return chunk;
  }

  bool ownsSdlAudio_;
  Mix_Music* music_ = nullptr;
  std::unordered_map<std::string, Mix_Chunk*> effects_;
  int effectsVolume_ = MIX_MAX_VOLUME;
};

bool openDevice() {
  // Preferred first; the smaller formats for devices that refuse CD quality or stereo.
  const struct { int rate, channels; } formats[] = {{44100, 2}, {44100, 1}, {22050, 2}, {22050, 1}};
  for (const auto& f : formats)
    if (Mix_OpenAudio(f.rate, MIX_DEFAULT_FORMAT, f.channels, 2048) == 0) return true;
  return false;
}

}  // namespace

std::unique_ptr<AudioBackend> makeSdlMixerAudio() {
  const bool ownsSdlAudio = SDL_WasInit(SDL_INIT_AUDIO) == 0;
  if (ownsSdlAudio && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log("audio: no audio device (%s); sound is off", SDL_GetError());
    return nullptr;
  }
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
    log("audio: MP3 decoding unavailable (%s); MP3 sounds will be skipped", Mix_GetError());
  if (!openDevice()) {
    log("audio: cannot open the audio device (%s); sound is off", Mix_GetError());
    Mix_Quit();
    if (ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(16);
  return std::make_unique<SdlMixerAudio>(ownsSdlAudio);
}

}  // namespace engine
