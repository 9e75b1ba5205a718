/*
 * Checks the Audio front end over a back end that records its calls, over none at all, and over
 * the SDL_mixer one. Each test gets its own temporary folder as the asset root, filled with a real
 * WAV tone and with placeholder files. A trace sink turns each event into one line of text and
 * keeps log messages apart from the rest. The tests then compare the trace, the log and what the
 * back end received: a call with an unusable name is still traced, but it is logged and goes no
 * further.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"

namespace fs = std::filesystem;
using engine::Audio;
using engine::RecordingAudio;

namespace {

// A short mono 16-bit sine tone as a WAV file.
void writeToneWav(const fs::path& path, double seconds = 0.3) {
  const std::uint32_t rate = 22050;
  // With the default 0.3 s this is 22050 * 0.3 = 6615 samples, or 13230 bytes of data.
  const std::uint32_t samples = std::uint32_t(rate * seconds);
  std::vector<std::int16_t> pcm(samples);
  // The peak of 8000 is well within the 16-bit limit of 32767, so the conversion cannot overflow.
  for (std::uint32_t i = 0; i < samples; ++i)
    pcm[i] = std::int16_t(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
  const std::uint32_t dataBytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  // Writes the bytes in the order the host keeps them. WAV fields are little-endian, so the file
  // is right only on a little-endian host.
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36, plus the samples.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  // Bytes per frame, one channel of two bytes; the next field is the bits per sample.
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  out.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/audio-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    engine::setLogToStderr(false);
    engine::setTraceSink([this](std::string_view kind, const engine::TraceFields& fields) {
      std::string line(kind);
      for (const auto& [name, value] : fields) {
        // A field of another type keeps its name with nothing after the equals sign. Doubles go
        // through std::to_string, which prints six decimals, so a volume of 0.25 is compared as
        // "0.250000".
        line += " " + name + "=";
        if (auto* s = std::get_if<std::string>(&value)) line += *s;
        if (auto* b = std::get_if<bool>(&value)) line += *b ? "true" : "false";
        if (auto* d = std::get_if<double>(&value)) line += std::to_string(*d);
      }
      // Kept apart so that tests can compare the whole event list without log messages in between.
      if (kind == "log") logs_.push_back(line); else events_.push_back(line);
    });
    writeToneWav(root_ / "Other button.wav");
    std::ofstream(root_ / "LEVEL SCREEN.mp3") << "stand-in, the recorder does not decode";
    std::ofstream(root_ / "A.mp3") << "stand-in";
  }
  void TearDown() override {
    // The sink writes to members of this fixture, so it is removed before they are destroyed.
    engine::setTraceSink({});
    engine::setLogToStderr(true);
    fs::remove_all(root_);
  }
  bool logged(const std::string& needle) const {
    for (const auto& l : logs_)
      if (l.find(needle) != std::string::npos) return true;
    return false;
  }

  fs::path root_;
  std::vector<std::string> events_, logs_;
};

TEST_F(AudioTest, TracesCallsInOrderAndForwardsAssetNames) {
  auto recorder = std::make_unique<RecordingAudio>();
  // Taken before the move, as the unique_ptr is empty afterwards. Audio owns the recorder, so the
  // pointer is good only while audio lives.
  RecordingAudio* calls = recorder.get();
  Audio audio(std::move(recorder), engine::makeFileAssetSource(root_));

  audio.playBackgroundMusic("LEVEL SCREEN.mp3", true);
  audio.setBackgroundMusicVolume(1.0f);
  audio.setEffectsVolume(0.25f);
  audio.playEffect("A.mp3");

  // Setting either volume traces both, so the first volume line also shows the effects volume at
  // its starting value of 1.
  const std::vector<std::string> expected = {
      "music file=LEVEL SCREEN.mp3 loop=true",
      "volume music=1.000000 effects=1.000000",
      "volume music=1.000000 effects=0.250000",
      "sound file=A.mp3",
  };
  EXPECT_EQ(events_, expected);

  ASSERT_EQ(calls->calls().size(), 4u);
  EXPECT_EQ(calls->calls()[0].what, "music");
  EXPECT_EQ(calls->calls()[0].file, "LEVEL SCREEN.mp3");
  EXPECT_TRUE(calls->calls()[0].loop);
  EXPECT_EQ(calls->calls()[1].what, "musicVolume");
  EXPECT_EQ(calls->calls()[2].what, "effectsVolume");
  EXPECT_FLOAT_EQ(calls->calls()[2].volume, 0.25f);
  EXPECT_EQ(calls->calls()[3].what, "effect");
  EXPECT_EQ(calls->calls()[3].file, "A.mp3");
  EXPECT_TRUE(logs_.empty());
}

TEST_F(AudioTest, VolumesAreClampedAndNanIsSilence) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // NaN needs a rule of its own: it is neither below 0 nor above 1, so an ordinary clamp would
  // pass it on.
  const struct { float given, kept; } cases[] = {
      {0.5f, 0.5f}, {-0.1f, 0.f}, {1.5f, 1.f}, {nan, 0.f}, {inf, 1.f}, {-inf, 0.f}, {0.f, 0.f}};
  auto recorder = std::make_unique<RecordingAudio>();
  RecordingAudio* calls = recorder.get();
  Audio audio(std::move(recorder), engine::makeFileAssetSource(root_));
  for (const auto& c : cases) {
    audio.setBackgroundMusicVolume(c.given);
    audio.setEffectsVolume(c.given);
    EXPECT_EQ(audio.musicVolume(), c.kept) << c.given;
    EXPECT_EQ(audio.effectsVolume(), c.kept) << c.given;
    // The effects volume is set second, so the last recorded call is that one, and it must carry
    // the clamped value.
    EXPECT_EQ(calls->calls().back().volume, c.kept) << c.given;
  }
  EXPECT_EQ(events_.back(), "volume music=0.000000 effects=0.000000");
}

TEST_F(AudioTest, MissingFilesAreLoggedAndSkipped) {
  auto recorder = std::make_unique<RecordingAudio>();
  RecordingAudio* calls = recorder.get();
  Audio audio(std::move(recorder), engine::makeFileAssetSource(root_));
  audio.playEffect("no such sound.mp3");
  audio.playBackgroundMusic("no such music.mp3", true);
  audio.playEffect("A.mp3");
  ASSERT_EQ(calls->calls().size(), 1u);
  EXPECT_EQ(calls->calls()[0].file, "A.mp3");
  EXPECT_TRUE(logged("no such sound.mp3"));
  EXPECT_TRUE(logged("no such music.mp3"));
  EXPECT_EQ(events_.size(), 3u);  // the calls themselves are still traced
}

TEST_F(AudioTest, NamesThatCouldLeaveTheAssetRootAreRejected) {
  fs::create_directories(root_ / "sub");
  std::ofstream(root_ / "sub" / "ok.mp3") << "stand-in";
  // This file really exists beside the root, so the names that climb to it are refused for where
  // they lead and not for being missing.
  std::ofstream(root_.parent_path() / "outside.mp3") << "stand-in";
  auto recorder = std::make_unique<RecordingAudio>();
  RecordingAudio* calls = recorder.get();
  Audio audio(std::move(recorder), engine::makeFileAssetSource(root_));

  // The length of 10 keeps the null character inside the last name. Without it the string would
  // end at "A.mp3", which exists and would be played.
  const std::string rejected[] = {"../outside.mp3", "sub/../../outside.mp3",
                                  (root_ / "A.mp3").string(), "/etc/passwd", "",
                                  std::string("A.mp3\0../x", 10)};
  for (const auto& name : rejected) {
    logs_.clear();
    audio.playEffect(name);
    audio.playBackgroundMusic(name, false);
    // One message for the effect and one for the music; the log is cleared for each name so that
    // the counts do not add up.
    EXPECT_EQ(logs_.size(), 2u) << name;
  }
  EXPECT_TRUE(calls->calls().empty());
  fs::remove(root_.parent_path() / "outside.mp3");

  audio.playEffect("sub/ok.mp3");
  audio.playEffect("..hidden.mp3");  // a dotted name, not a parent reference: only missing
  ASSERT_EQ(calls->calls().size(), 1u);
  EXPECT_EQ(calls->calls()[0].file, "sub/ok.mp3");
}

TEST_F(AudioTest, NullBackendStillTracesAndNeverCrashes) {
  Audio audio(nullptr, engine::makeFileAssetSource(root_));
  audio.playBackgroundMusic("LEVEL SCREEN.mp3", true);
  audio.setEffectsVolume(0.f);
  audio.playEffect("A.mp3");
  EXPECT_EQ(events_.size(), 3u);
}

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
    // The quotes are needed because the tone's file name contains a space.
    const std::string cmd = "lame --quiet '" + wav.string() + "' '" + mp3.string() + "'";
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
  // A volume of -1 asks for the current value without changing it. MIX_MAX_VOLUME is 128, so 0.5
  // gives 64, and the effects at 0.25 give 32.
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

  audio.setEffectsVolume(0.25f);
  audio.playEffect("Other button.wav");
  audio.playEffect("tone.mp3");
  audio.playEffect("Other button.wav");  // from the cache
  // Counts the channels in use. The tones last only 0.3 s, so the check relies on all three still
  // sounding.
  EXPECT_EQ(Mix_Playing(-1), 3);
  for (int channel = 0; channel < 3; ++channel)
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 4);

  audio.setEffectsVolume(0.f);  // going to the background mutes what is playing
  for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(Mix_Volume(channel, -1), 0);
  EXPECT_TRUE(logs_.empty()) << logs_.front();
}

TEST_F(AudioSdlMixer, MissingAndUndecodableFilesAreLoggedAndSkipped) {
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
  // Two files, each tried as music and as an effect, give one message per call.
  EXPECT_EQ(logs_.size(), 4u);
}

TEST_F(AudioSdlMixer, NoAudioDeviceGivesNullWithALogLine) {
  // The driver is chosen when SDL audio starts, so if an earlier test had left it running, the
  // name set below would have no effect.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(engine::makeSdlMixerAudio(engine::makeFileAssetSource(root_)), nullptr);
  // The environment belongs to the whole process, so the working driver is put back for what runs
  // next.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_TRUE(logged("audio"));
  // A failed start must not leave the audio subsystem initialised.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
