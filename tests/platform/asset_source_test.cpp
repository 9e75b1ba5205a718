// The asset seam: every loader takes its bytes from the installed source, which refuses names
// that could leave the assets and logs what it cannot read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/assets/asset_source.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/render/image.h"
#include "platform/render/renderer.h"
#include "platform/render/text_raster.h"
#include "platform/render/texture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Assets held in memory, counting the reads, as the host's reader stands in for files.
class MemoryAssets : public AssetSource {
 public:
  std::map<std::string, AssetBytes> files;
  mutable std::map<std::string, int> reads;

 protected:
  // Counts before the lookup, so a miss is counted as a read too.
  std::optional<AssetBytes> readBytes(const std::string& name) const override {
    ++reads[name];
    auto it = files.find(name);
    if (it == files.end()) {
      log("test assets: no \"%s\"", name.c_str());
      return std::nullopt;
    }
    return it->second;
  }
};

// A file that cannot be opened gives empty bytes, not an error.
AssetBytes fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return AssetBytes(std::istreambuf_iterator<char>(in), {});
}

// Gives each test a temporary directory of its own and gathers the text of log lines in logs_, so
// that a test can check what was reported as well as what was returned.
class AssetSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place with the name it made.
    char pattern[] = "/tmp/asset-source-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    setLogToStderr(false);
    // Log lines arrive here as trace events of kind "log", their message in the field "text". The
    // sink captures this fixture, so it must be gone before the fixture is.
    setTraceSink([this](std::string_view kind, const TraceFields& fields) {
      if (kind != "log") return;
      for (const auto& [key, value] : fields)
        if (key == "text") logs_.push_back(std::get<std::string>(value));
    });
  }
  void TearDown() override {
    // Undoes the global settings from SetUp, so that no later event reaches a destroyed fixture
    // and later tests log to stderr again.
    setTraceSink({});
    setLogToStderr(true);
    fs::remove_all(root_);
  }
  bool logged(const std::string& part) const {
    for (const auto& l : logs_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  fs::path root_;
  std::vector<std::string> logs_;
};

TEST_F(AssetSourceTest, FilesAreReadByPlainNamesOnly) {
  fs::create_directories(root_ / "assets" / "fonts");
  std::ofstream(root_ / "assets" / "fonts" / "a.ttf") << "font bytes";
  // This file really exists, so a failed read of it below comes from its name being refused and
  // not from its absence.
  std::ofstream(root_ / "outside.png") << "not an asset";
  const auto assets = makeFileAssetSource(root_ / "assets");

  const auto bytes = assets->read("fonts/a.ttf");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "font bytes");
  EXPECT_TRUE(assets->contains("fonts/a.ttf"));
  EXPECT_FALSE(assets->contains("fonts"));  // a directory is no asset
  EXPECT_TRUE(logs_.empty());

  EXPECT_FALSE(assets->read("fonts/missing.ttf"));
  EXPECT_TRUE(logged("\"fonts/missing.ttf\""));

  // Covers climbing out at once, climbing out through a real folder, an absolute path and a name
  // with a NUL inside. The length 10 counts the 5 characters of "a.ttf", the NUL and the 4 of
  // "../x"; without it the string would end at the NUL.
  const std::string refused[] = {"../outside.png", "fonts/../../outside.png", (root_ / "outside.png").string(),
                                 "", std::string("a.ttf\0../x", 10)};
  for (const auto& name : refused) {
    // Emptied for each name, so that an earlier refusal cannot satisfy the check for this one.
    logs_.clear();
    EXPECT_FALSE(assets->read(name)) << name;
    EXPECT_FALSE(assets->contains(name)) << name;
    EXPECT_TRUE(logged("refusing asset name")) << name;
  }
}

TEST_F(AssetSourceTest, PicturesAndFontsComeFromTheInstalledSource) {
  const fs::path png = root_ / "dot.png";
  Image dot = transparentImage(2, 3);
  // A real PNG is written and loaded into memory, so the cache below has valid bytes to decode but
  // gets them from the installed source, not from the disk.
  ASSERT_TRUE(writePng(png, dot));
  auto assets = std::make_shared<MemoryAssets>();
  assets->files["dot.png"] = fileBytes(png);
  const fs::path font = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
  if (fs::exists(font)) assets->files["fonts/Sans.ttf"] = fileBytes(font);

  auto renderer = makeNullRenderer();
  TextureCache cache(*renderer, assets);
  Texture* texture = cache.addImage("dot.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->size(), Size(2, 3));
  // The second request returns the same texture, and the read count of 1 shows that the source was
  // not asked again.
  EXPECT_EQ(cache.addImage("dot.png"), texture);
  EXPECT_EQ(assets->reads["dot.png"], 1);
  EXPECT_EQ(cache.addImage("gone.png"), nullptr);
  // Two lines are expected for one failure: the source reports the missing name, and the loader
  // reports the picture it could not make.
  EXPECT_TRUE(logged("no \"gone.png\""));
  EXPECT_TRUE(logged("cannot load picture \"gone.png\""));

  // Skipping leaves the test at this point, so the picture checks above run even on a machine
  // without the font.
  if (!fs::exists(font)) GTEST_SKIP() << font << " is not installed";
  EXPECT_TRUE(rasterizeText(*assets, "fonts/Sans.ttf", "Hi", TextStyle{}));
  EXPECT_TRUE(rasterizeText(*assets, "fonts/Sans.ttf", "Ho", TextStyle{}));
  EXPECT_EQ(assets->reads["fonts/Sans.ttf"], 1);  // read once per source
  auto other = std::make_shared<MemoryAssets>();
  EXPECT_FALSE(rasterizeText(*other, "fonts/Sans.ttf", "Hi", TextStyle{}));  // not this source's font
}

// Each case sets volumes and music on one back end, swaps in a second and compares the calls the
// second receives, in order.
TEST_F(AssetSourceTest, ANewAudioBackEndTakesOverTheLoopingMusicAndTheVolumes) {
  auto assets = std::make_shared<MemoryAssets>();
  // A single byte will do as content, since only the recorded calls are compared.
  assets->files["LEVEL SCREEN.mp3"] = {1};
  assets->files["intro.mp3"] = {1};
  struct Case {
    const char* music;
    bool loop, paused;
    // Calls the new back end should get, each as its name followed by a space and the file, if it
    // has one.
    std::vector<std::string> taken;
  };
  const Case cases[] = {
      {"LEVEL SCREEN.mp3", true, false, {"musicVolume", "effectsVolume", "music LEVEL SCREEN.mp3"}},
      {"LEVEL SCREEN.mp3", true, true, {"musicVolume", "effectsVolume", "music LEVEL SCREEN.mp3", "pauseMusic"}},
      {"intro.mp3", false, false, {"musicVolume", "effectsVolume"}},  // a one-shot is over
      {"missing.mp3", true, false, {"musicVolume", "effectsVolume"}},  // never played
  };
  for (const auto& c : cases) {
    Audio audio(std::make_unique<RecordingAudio>(), assets);
    audio.setBackgroundMusicVolume(0.5f);
    audio.playBackgroundMusic(c.music, c.loop);
    if (c.paused) audio.pauseBackgroundMusic();
    auto next = std::make_unique<RecordingAudio>();
    // Taken before the move below, which leaves next empty; the pointer stays usable because
    // audio, which takes the back end over, lives to the end of the loop body.
    const RecordingAudio* calls = next.get();
    audio.setBackend(std::move(next), assets);
    std::vector<std::string> taken;
    for (const auto& call : calls->calls()) taken.push_back(call.file.empty() ? call.what : call.what + " " + call.file);
    EXPECT_EQ(taken, c.taken) << c.music;
    // The first call is musicVolume, so this shows that the 0.5 set on the old back end was
    // carried over.
    EXPECT_FLOAT_EQ(calls->calls().front().volume, 0.5f);
  }
  // Logs build up over the cases; this line comes from the last one.
  EXPECT_TRUE(logged("sound file \"missing.mp3\" not found"));
}

}  // namespace
}  // namespace engine
