// The parents' settings: kept in the store, defaults when never chosen, the parents' choice
// over the host's stroke-guide flag, and applied at launch and at once.
#include <gtest/gtest.h>

#include "platform/store/memory_store.h"
#include "shell/native_entry_testing.h"
#include "shell/parent_settings.h"
#include "support/game_harness.h"

namespace {

using game_test::GameHarness;
using shell::ParentSetting;

// A game whose audio back end the test can read.
struct RecordedGame : GameHarness {
  explicit RecordedGame(std::unique_ptr<engine::KeyValueStore> store = nullptr) : GameHarness(std::move(store)) {
    auto backend = std::make_unique<engine::RecordingAudio>();
    recording = backend.get();
    auto& d = engine::Director::shared();
    d.setAudio(std::make_unique<engine::Audio>(std::move(backend), d.assets()));
  }
  int callsOf(std::string_view what) const {
    int n = 0;
    for (const auto& c : recording->calls()) n += c.what == what;
    return n;
  }
  engine::RecordingAudio* recording = nullptr;
};

std::unique_ptr<engine::KeyValueStore> storeWith(std::initializer_list<std::pair<const char*, const char*>> keys) {
  auto store = engine::MemoryStore::create();
  for (const auto& [k, v] : keys) store->setString(k, v);
  store->flush();
  return store;
}

TEST(ParentSettings, UnchosenReadAsDefaultsAndTheParentsChoiceBeatsTheHostFlag) {
  struct Case {
    const char* stored;  // nullptr: never chosen
    bool hostFlag, expected;
  };
  struct Flag {
    ParentSetting setting;
    const char* key;
    bool shell::GameSettings::*field;
  };
  for (const Flag f : {Flag{ParentSetting::StrokeGuide, "Parents_StrokeGuide", &shell::GameSettings::strokeGuide},
                       Flag{ParentSetting::Music, "Parents_Music", &shell::GameSettings::music},
                       Flag{ParentSetting::Sounds, "Parents_Sounds", &shell::GameSettings::sounds}}) {
    for (const Case c : {Case{nullptr, true, true}, Case{nullptr, false, false}, Case{"1", false, true},
                         Case{"0", true, false}, Case{"yes", false, false}}) {
      SCOPED_TRACE(testing::Message() << f.key << " " << (c.stored ? c.stored : "none") << " host " << c.hostFlag);
      auto store = engine::MemoryStore::create();
      if (c.stored) store->setString(f.key, c.stored);
      shell::GameSettings host;
      host.*f.field = c.hostFlag;
      shell::setGameSettingsForTests(host);
      EXPECT_EQ(shell::parentSettingOn(*store, f.setting), c.expected);
    }
  }
  shell::setGameSettingsForTests({});
  auto empty = engine::MemoryStore::create();
  EXPECT_TRUE(shell::parentSettingOn(*empty, ParentSetting::Music));
  EXPECT_TRUE(shell::parentSettingOn(*empty, ParentSetting::Sounds));
}

TEST(ParentSettings, MusicOffAtLaunchMeansNoMusicCallAtAllThroughABackgroundTrip) {
  RecordedGame game(storeWith({{"Parents_Music", "0"}}));
  game.launch();
  game.background();
  game.foreground();
  game.wait(1.0);
  EXPECT_EQ(game.count("music"), 0u);
  EXPECT_EQ(game.callsOf("music"), 0);
  EXPECT_EQ(game.callsOf("musicVolume"), 0);
  EXPECT_GT(game.count("sound"), 0u) << "the voice still speaks";
  EXPECT_EQ(game.scenes().front(), "HomeScrean");
}

TEST(ParentSettings, SoundsOffMuteTheEffectsAtLaunchAndAfterTheBackground) {
  RecordedGame game(storeWith({{"Parents_Sounds", "0"}}));
  game.launch();
  EXPECT_EQ(engine::Director::shared().audio().effectsVolume(), 0.f);
  game.background();
  game.foreground();
  EXPECT_EQ(engine::Director::shared().audio().effectsVolume(), 0.f);
  EXPECT_EQ(game.callsOf("music"), 1) << "the music is on";
}

TEST(ParentSettings, AChoiceIsFlushedAndAppliedAtOnce) {
  RecordedGame game;
  game.launch();
  shell::chooseParentSetting(game.store(), ParentSetting::Music, false);
  EXPECT_EQ(game.callsOf("stopMusic"), 1);
  EXPECT_EQ(game.store().getString("Parents_Music"), "0");
  shell::chooseParentSetting(game.store(), ParentSetting::Music, true);
  EXPECT_EQ(game.callsOf("music"), 2);
  shell::chooseParentSetting(game.store(), ParentSetting::Sounds, false);
  EXPECT_EQ(engine::Director::shared().audio().effectsVolume(), 0.f);
  const auto writes = game.storeWrites();
  const auto flushes = game.count("flush");
  EXPECT_GE(flushes, 3u);
  EXPECT_EQ(writes.back(), (std::pair<std::string, std::string>{"Parents_Sounds", "0"}));
  EXPECT_EQ(game.events.back().kind, "volume");
}

}  // namespace

namespace {

// What a host or a page asks for as its letters: a model's id as it is; nothing, quietly, the
// default; any other name the default with one log line, shown short and printable.
TEST(ParentSettings, LettersAskedForByAHostAreAModelOrTheDefault) {
  struct Case {
    std::string asked, taken, logged;  // logged: "" for no line
  };
  const std::string longName = "cursive" + std::string(60, 'x');
  const Case cases[] = {
      {"slanted-print", "slanted-print", ""},
      {"cursive", "cursive", ""},
      {"", "", ""},
      {"Cursive", "", "letters: no handwriting model \"Cursive\"; the default (print)"},
      {"print\n\x01", "", "letters: no handwriting model \"print??\"; the default (print)"},
      {longName, "", "letters: no handwriting model \"" + longName.substr(0, 40) + "...\"; the default (print)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    GameHarness game;
    EXPECT_EQ(shell::lettersAskedFor(c.asked), c.taken);
    if (c.logged.empty()) {
      EXPECT_TRUE(game.logTexts().empty());
    } else {
      EXPECT_EQ(game.logTexts(), std::vector<std::string>{c.logged});
    }
  }
}

}  // namespace
