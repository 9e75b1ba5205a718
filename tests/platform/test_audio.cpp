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
#include "support/audio_fixture.h"

namespace fs = std::filesystem;
using audio_test::AudioTest;
using engine::Audio;
using engine::RecordingAudio;

namespace {

TEST_F(AudioTest, TracesCallsInOrderAndForwardsAssetNames) {
  auto recorder = std::make_unique<RecordingAudio>();
  RecordingAudio* calls = recorder.get();
  Audio audio(std::move(recorder), engine::makeFileAssetSource(root_));

  audio.playBackgroundMusic("LEVEL SCREEN.mp3", true);
  audio.setBackgroundMusicVolume(1.0f);
  audio.setEffectsVolume(0.25f);
  audio.playEffect("A.mp3");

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
  std::ofstream(root_.parent_path() / "outside.mp3") << "stand-in";
  auto recorder = std::make_unique<RecordingAudio>();
  RecordingAudio* calls = recorder.get();
  Audio audio(std::move(recorder), engine::makeFileAssetSource(root_));

  const std::string rejected[] = {"../outside.mp3", "sub/../../outside.mp3",
                                  (root_ / "A.mp3").string(), "/etc/passwd", "",
                                  std::string("A.mp3\0../x", 10)};
  for (const auto& name : rejected) {
    logs_.clear();
    audio.playEffect(name);
    audio.playBackgroundMusic(name, false);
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

}  // namespace
