#pragma once
// Audio: looped background music, music and effects volumes, one-shot sound effects by asset
// name. `Audio` is what the game calls: it traces every call ("music" {file, loop}, "sound"
// {file}, "volume" {music, effects}), skips names that are refused or missing from the asset
// source (with a log line naming them) and forwards the rest to a back end: SDL2_mixer on the
// desktop (platform/sdl/), RecordingAudio for headless runs and tests, the host's sink through
// JNI, Web Audio in the browser.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/asset_source.h"

namespace engine {

// Receives asset names that the asset source holds.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void preloadEffect(const std::string& name) = 0;
  virtual void playEffect(const std::string& name) = 0;
  virtual void playMusic(const std::string& name, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void setMusicVolume(float volume) = 0;    // 0.0 - 1.0
  virtual void setEffectsVolume(float volume) = 0;  // 0.0 - 1.0
};

class Audio {
 public:
  // A null back end (no audio device) is allowed: calls are still traced, nothing plays.
  Audio(std::unique_ptr<AudioBackend> backend, std::shared_ptr<const AssetSource> assets);

  void preloadEffect(const std::string& file);
  void playEffect(const std::string& file);
  void playBackgroundMusic(const std::string& file, bool loop);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  void setBackgroundMusicVolume(float volume);
  void setEffectsVolume(float volume);

  // A new back end and asset source (the host handed over a new sink) take over where the
  // old ones were: the volumes and the looping music, paused if it was.
  void setBackend(std::unique_ptr<AudioBackend> backend, std::shared_ptr<const AssetSource> assets);

  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }
  AudioBackend& backend() { return *backend_; }

 private:
  struct Music {
    std::string file;
    bool loop = false;
    bool paused = false;
  };
  bool playable(const std::string& file) const;

  std::unique_ptr<AudioBackend> backend_;
  std::shared_ptr<const AssetSource> assets_;
  std::optional<Music> music_;
  float musicVolume_ = 1.f;
  float effectsVolume_ = 1.f;
};

// Keeps every call in order; plays nothing.
class RecordingAudio : public AudioBackend {
 public:
  struct Call {
    // "preload", "effect", "music", "stopMusic", "pauseMusic", "resumeMusic", "musicVolume",
    // "effectsVolume"
    std::string what;
    std::string file;  // asset name, for preload, effect and music
    bool loop = false;
    float volume = 0.f;
  };
  void preloadEffect(const std::string& name) override { calls_.push_back({"preload", name, false, 0.f}); }
  void playEffect(const std::string& name) override { calls_.push_back({"effect", name, false, 0.f}); }
  void playMusic(const std::string& name, bool loop) override { calls_.push_back({"music", name, loop, 0.f}); }
  void stopMusic() override { calls_.push_back({"stopMusic", {}, false, 0.f}); }
  void pauseMusic() override { calls_.push_back({"pauseMusic", {}, false, 0.f}); }
  void resumeMusic() override { calls_.push_back({"resumeMusic", {}, false, 0.f}); }
  void setMusicVolume(float volume) override { calls_.push_back({"musicVolume", {}, false, volume}); }
  void setEffectsVolume(float volume) override { calls_.push_back({"effectsVolume", {}, false, volume}); }
  const std::vector<Call>& calls() const { return calls_; }

 private:
  std::vector<Call> calls_;
};

// Web Audio (browser build only): the browser decodes the asset source's bytes, once per name;
// music and effects each go through their own gain. Sound starts once the page has had a
// user gesture.
std::unique_ptr<AudioBackend> makeWebAudio(std::shared_ptr<const AssetSource> assets);
// Stops the music and every effect still sounding or about to (browser build only): the page
// outlives the game, which has ended.
void silenceWebAudio();

}  // namespace engine
