/*
 * Drives engine::Audio over the SDL_mixer back end and checks the outcome in two places:
 * SDL_mixer's own global state, read through its query calls, and the log lines the fixture
 * captures. The tests cover playing and volumes, files that cannot be played, and a device that
 * cannot be opened.
 */
#include "platform/sdl/sdl_mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/audio_fixture.h"

namespace fs = std::filesystem;
using audio_test::AudioTest;
using engine::Audio;

namespace {

// The SDL_mixer back end on the dummy driver: real decoding, no sound card.
class AudioSdlMixer : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    // SDL reads this variable when its audio starts, so it must be set before a test makes the
    // back end.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Makes an MP3 from a generated WAV, as the game's assets are MP3.
  bool makeMp3(const fs::path& wav, const fs::path& mp3) {
    const std::string cmd = "lame --quiet '" + wav.string() + "' '" + mp3.string() + "'";
    // The size is asked for only after lame succeeds, since file_size throws when the file does
    // not exist.
    return std::system(cmd.c_str()) == 0 && fs::file_size(mp3) > 0;
  }
};

TEST_F(AudioSdlMixer, PlaysMp3MusicAndWavAndMp3Effects) {
  const fs::path wav = root_ / "Other button.wav";
  if (!makeMp3(wav, root_ / "tone.mp3")) GTEST_SKIP() << "lame is not installed (scripts/install-deps)";
  auto backend = engine::makeSdlMixerAudio(engine::makeFileAssetSource(root_));
  ASSERT_TRUE(backend) << (logs_.empty() ? "" : logs_.back());
  Audio audio(std::move(backend), engine::makeFileAssetSource(root_));

  audio.setBackgroundMusicVolume(0.5f);
  audio.playBackgroundMusic("tone.mp3", true);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  // A volume of -1 queries without setting. The 0.5 was given before the music started, so this
  // also shows that it carries over to music started later.
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

  audio.setEffectsVolume(0.25f);
  audio.playEffect("Other button.wav");
  audio.playEffect("tone.mp3");
  audio.playEffect("Other button.wav");  // from the cache
  // Channel -1 counts over all channels; music has no channel of its own and is not in the 3.
  EXPECT_EQ(Mix_Playing(-1), 3);
  for (int channel = 0; channel < 3; ++channel)
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 4);

  audio.setEffectsVolume(0.f);  // going to the background mutes what is playing
  for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(Mix_Volume(channel, -1), 0);
  EXPECT_TRUE(logs_.empty()) << logs_.front();
}

TEST_F(AudioSdlMixer, MissingAndUndecodableFilesAreLoggedAndSkipped) {
  // The file exists but holds one repeated byte, which never forms the run of set bits that starts
  // an MP3 frame.
  std::ofstream(root_ / "broken.mp3") << std::string(2048, '\x7f');
  auto backend = engine::makeSdlMixerAudio(engine::makeFileAssetSource(root_));
  ASSERT_TRUE(backend);
  Audio audio(std::move(backend), engine::makeFileAssetSource(root_));

  audio.playBackgroundMusic("broken.mp3", true);
  audio.playBackgroundMusic("missing.mp3", true);
  audio.playEffect("broken.mp3");
  audio.playEffect("missing.mp3");
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_TRUE(logged("broken.mp3"));
  EXPECT_TRUE(logged("missing.mp3"));
  // Two bad files, each tried as music and as an effect, make four failures with one line each.
  EXPECT_EQ(logs_.size(), 4u);
}

TEST_F(AudioSdlMixer, NoAudioDeviceGivesNullWithALogLine) {
  // If audio were still open from an earlier test, the driver name set next might go unread and
  // prove nothing.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(engine::makeSdlMixerAudio(engine::makeFileAssetSource(root_)), nullptr);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_TRUE(logged("audio"));
  // A failed start must not leave SDL's audio subsystem initialised behind it.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
