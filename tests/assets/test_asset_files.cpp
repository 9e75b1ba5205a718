// Every picture and sound the game loads by name is in the assets folder and decodes.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace {

std::filesystem::path assetsDir() {
  const char* dir = std::getenv("TRACEGAME_ASSETS");
  return dir ? dir : "assets";
}

std::string numbered(const char* pattern, int n) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}

std::vector<std::string> pictureNames() {
  std::vector<std::string> names = {
      "bg_img_1.jpg", "Select_A.png", "Select_B.png", "imgStar.png", "btn5.png",
      "SelectionBtn.png", "PopUp_Bg.png", "Star_1.png", "StarFill_3.png", "Lock.png",
      "Setting_prev.png", "Setting_next.png", "main_Home.png", "Setting_menu.png", "Reply.png",
      "Coman_Board.png", "Coman_BoardCut.png", "ph2_fire3.png", "mainPencil.png", "close.png",
      "GoodJobPopupBg.png"};
  struct Family { int count; std::vector<const char*> patterns; };
  const Family families[] = {
      {26, {"ph2_alphabet_%d.png", "ph2_Fill_alphabet_%d.png", "ph2_alphabet_Arraw_%d.png"}},
      {26, {"ph2_alphabet_Small_%d.png", "ph2_Fill_alphabet_Small_%d.png",
            "ph2_alphabet_Small_Arraw_%d.png"}},
      {11, {"ph2_number_%d.png", "ph2_Fill_number_%d.png", "ph2_number_Arraw_%d.png"}}};
  for (const auto& f : families)
    for (const char* p : f.patterns)
      for (int n = 1; n <= f.count; ++n) names.push_back(numbered(p, n));
  return names;
}

std::vector<std::string> voiceLineNames() {
  std::vector<std::string> names = {"App_vocal_1.mp3", "App_vocal_2.mp3", "App_vocal_3.mp3",
                                    "A AW THAT'S NOT RIGHT .mp3", "StartVocalMain.mp3"};
  for (int n = 1; n <= 26; ++n) names.push_back(numbered("Alpha_vocal_%d.mp3", n));
  for (int n = 1; n <= 11; ++n) names.push_back(numbered("Number_%d.mp3", n));
  return names;
}

std::vector<std::string> effectNames() {
  auto names = voiceLineNames();
  names.push_back("Other button.mp3");
  return names;
}

TEST(AssetFiles, EveryPictureDecodes) {
  const auto names = pictureNames();
  EXPECT_EQ(names.size(), 21u + 3 * (26 + 26 + 11));
  for (const auto& name : names) {
    auto image = engine::loadImageFile(assetsDir() / name);
    ASSERT_TRUE(image.has_value()) << name;
    EXPECT_FALSE(image->empty()) << name;
  }
}

// Sizes other code relies on: the board cut must hide every bit of paint on the 475 x 420
// canvas at its scale (0.8, 0.55); the marker's hit box is about 60 units at scale 1.2; the
// pictures drawn over the whole canvas are opaque or transparent where they must be.
TEST(AssetFiles, PictureSizesFitTheLayout) {
  auto cut = engine::loadImageFile(assetsDir() / "Coman_BoardCut.png");
  ASSERT_TRUE(cut);
  EXPECT_GE(cut->width * 0.8, 475.0);
  EXPECT_GE(cut->height * 0.55, 420.0);
  for (size_t i = 3; i < cut->pixels.size(); i += 4) ASSERT_EQ(cut->pixels[i], 255) << "cut not opaque";

  auto marker = engine::loadImageFile(assetsDir() / "close.png");
  ASSERT_TRUE(marker);
  EXPECT_NEAR(marker->width * 1.2, 60.0, 6.0);
  EXPECT_NEAR(marker->height * 1.2, 60.0, 6.0);

  const struct { const char* pattern; double kx, ky; } glyphs[] = {
      {"ph2_Fill_alphabet_%d.png", 1.25, 1.25},
      {"ph2_Fill_alphabet_Small_%d.png", 1.2, 1.2},
      {"ph2_Fill_number_%d.png", 1.0, 0.95}};
  for (const auto& g : glyphs) {
    auto fill = engine::loadImageFile(assetsDir() / numbered(g.pattern, 1));
    ASSERT_TRUE(fill);
    EXPECT_GE(fill->width * g.kx, 475.0) << g.pattern;
    EXPECT_GE(fill->height * g.ky, 2 * (482.0 - 265.0)) << g.pattern;
  }
}

class AudioDecoding : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 1, 1024), 0) << Mix_GetError();
  }
  void TearDown() override {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
  }
};

TEST_F(AudioDecoding, EveryEffectDecodesToSound) {
  for (const auto& name : effectNames()) {
    const auto path = (assetsDir() / name).string();
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    ASSERT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
    // at least a tenth of a second of audio, and not all silence
    EXPECT_GT(chunk->alen, 22050u * 2 / 10) << name;
    bool audible = false;
    const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    for (Uint32 i = 0; i < chunk->alen / 2 && !audible; ++i) audible = std::abs(samples[i]) > 1000;
    EXPECT_TRUE(audible) << name;
    Mix_FreeChunk(chunk);
  }
}

// Seconds from the start of a decoded mono 16-bit chunk to the first 5 ms window whose level
// is within 45 dB of its loudest window's: where a listener hears the sound begin (a weak
// fricative such as the f of "five" sits some 40 dB below the vowel that follows it).
double soundStart(const Mix_Chunk& chunk, int rate) {
  const auto* samples = reinterpret_cast<const int16_t*>(chunk.abuf);
  const size_t count = chunk.alen / 2, window = rate / 200;
  std::vector<double> levels;
  for (size_t i = 0; i + window <= count; i += window) {
    double sum = 0;
    for (size_t j = i; j < i + window; ++j) sum += double(samples[j]) * samples[j];
    levels.push_back(std::sqrt(sum / window));
  }
  double loudest = 0;
  for (double l : levels) loudest = std::max(loudest, l);
  const double threshold = loudest * std::pow(10.0, -45.0 / 20);
  for (size_t w = 0; w < levels.size(); ++w)
    if (levels[w] >= threshold && loudest > 0) return double(w * window) / rate;
  return double(count) / rate;
}

// The voice answers the child's action at once: no line has a long lead-in of silence.
TEST_F(AudioDecoding, VoiceLinesStartWithin50Milliseconds) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
  ASSERT_EQ(channels, 1);
  ASSERT_EQ(format, AUDIO_S16SYS);
  for (const auto& name : voiceLineNames()) {
    const auto path = (assetsDir() / name).string();
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    ASSERT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
    EXPECT_LE(soundStart(*chunk, rate), 0.050) << name;
    Mix_FreeChunk(chunk);
  }
}

TEST_F(AudioDecoding, BackgroundMusicDecodes) {
  const auto path = (assetsDir() / "LEVEL SCREEN.mp3").string();
  Mix_Music* music = Mix_LoadMUS(path.c_str());
  ASSERT_NE(music, nullptr) << Mix_GetError();
  Mix_FreeMusic(music);
}

}  // namespace
