#pragma once
// Audio: looped background music, music and effects volumes, one-shot sound effects by file
// name. `Audio` is what the game calls: it traces every call ("music" {file, loop}, "sound"
// {file}, "volume" {music, effects}) and forwards it to a back end: SdlMixerAudio on the
// desktop, Web Audio in the browser, RecordingAudio for headless runs and tests. A missing or
// undecodable sound is logged and skipped.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// For back ends that only learn later whether a file decodes: true when the file exists,
// otherwise a log line and false.
bool isPlayableFile(const std::filesystem::path& file);

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void playMusic(const std::filesystem::path& file, bool loop) = 0;
  virtual void setMusicVolume(float volume) = 0;    // 0.0 - 1.0
  virtual void setEffectsVolume(float volume) = 0;  // 0.0 - 1.0
  virtual void playEffect(const std::filesystem::path& file) = 0;
};

class Audio {
 public:
  Audio(std::unique_ptr<AudioBackend> backend, std::filesystem::path assetRoot);

  void playBackgroundMusic(const std::string& file, bool loop);
  void setBackgroundMusicVolume(float volume);
  void setEffectsVolume(float volume);
  void playEffect(const std::string& file);

  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }
  AudioBackend& backend() { return *backend_; }

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::filesystem::path assetRoot_;
  float musicVolume_ = 1.f;
  float effectsVolume_ = 1.f;
};

// Keeps every call in order; plays nothing. Files that do not exist are logged and skipped,
// as the real back end does, so tests see the same log lines.
class RecordingAudio : public AudioBackend {
 public:
  struct Call {
    std::string what;  // "music", "musicVolume", "effectsVolume", "effect"
    std::string file;  // file name as given, for music and effect
    bool loop = false;
    float volume = 0.f;
  };
  void playMusic(const std::filesystem::path& file, bool loop) override;
  void setMusicVolume(float volume) override;
  void setEffectsVolume(float volume) override;
  void playEffect(const std::filesystem::path& file) override;
  const std::vector<Call>& calls() const { return calls_; }

 private:
  std::vector<Call> calls_;
};

// SDL2_mixer: decodes MP3 (and WAV/OGG) through Mix_Load*; effects are cached per file.
// Returns null (with a log line) when no audio device can be opened.
std::unique_ptr<AudioBackend> makeSdlMixerAudio();

// Web Audio (browser build only): the browser decodes the files; music and effects each go
// through their own gain. Sound starts once the page has had a user gesture.
std::unique_ptr<AudioBackend> makeWebAudio();

}  // namespace engine
