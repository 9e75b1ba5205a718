// The parents' corner: the quiet button on the home screen, the gate in front of the corner,
// and the progress page with its settings after a child's play.
#include <gtest/gtest.h>

#include <regex>
#include <tuple>

#include "grownups/grown_ups_layout.h"
#include "host/interstitial_pacing.h"
#include "menus/home_screan.h"
#include "grownups/parents_corner.h"
#include "grownups/parents_gate.h"
#include "grownups/progress_report.h"
#include "platform/scene/director.h"
#include "platform/store/memory_store.h"
#include "shell/device_profile.h"
#include "shell/family.h"
#include "shell/game_settings.h"
#include "shell/parent_settings.h"
#include "shell/practice_record.h"
#include "shell/progress_store.h"
#include "shell/screen_registry.h"
#include "support/game_harness.h"
#include "support/practice_play.h"
#include "tracing/tracing_scene.h"

using game_test::GameHarness;

namespace {

bool overlapFree(const engine::Rect& a, const engine::Rect& b) {
  return a.maxX() <= b.minX() || b.maxX() <= a.minX() || a.maxY() <= b.minY() || b.maxY() <= a.minY();
}

ParentsGate* openGate(GameHarness& game) {
  game.launch();
  game.wait(0.6);
  game.tapNode(game.screen<HomeScrean>()->parentsButton);
  game.wait(1.2);
  return game.screen<ParentsGate>();
}

ParentsCorner* openCorner(GameHarness& game) {
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
  game.wait(0.1);
  return game.screen<ParentsCorner>();
}

void answer(GameHarness& game, ParentsGate* gate) {
  for (int digit : gate->answer) game.tapNode(gate->digitButtons[digit]);
}

TEST(ParentsButton, SitsInACornerNoHomeTouchAreaUsesOnEveryClass) {
  for (auto [w, h] : {std::pair{1024, 768}, {960, 640}, {1136, 640}, {768, 1024}, {640, 1136}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    GameHarness game;
    game.launch(w, h);
    HomeScrean* home = game.screen<HomeScrean>();
    const engine::Rect corner = GameHarness::worldRect(home->parentsButton);
    // The corner of the laid-out design frame (on the small portrait classes the layout does
    // not fill the window).
    const engine::Size frame{float(1024 * shell::layoutScaleX()), float(768 * shell::layoutScaleY() + i5Height)};
    EXPECT_GE(corner.origin.x, frame.width * 0.85f);
    EXPECT_GE(corner.origin.y, frame.height * 0.8f);
    EXPECT_LE(corner.origin.x + corner.size.width, frame.width + 1);
    EXPECT_LE(corner.origin.y + corner.size.height, frame.height + 1);
    for (const engine::Node* other : {(const engine::Node*)home->starBadge, (const engine::Node*)home->moreAppsButton,
                                      (const engine::Node*)home->capitalButton, (const engine::Node*)home->smallButton,
                                      (const engine::Node*)home->numberButton})
      EXPECT_TRUE(overlapFree(GameHarness::worldRect(other), corner));
  }
}

TEST(ParentsGate, TheWrittenAnswerOpensTheCorner) {
  GameHarness game;
  ParentsGate* gate = openGate(game);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(game.scenes(), (std::vector<std::string>{"HomeScrean", "ParentsGate"}));
  EXPECT_TRUE(std::regex_match(gate->instruction->getString(),
                               std::regex(R"(Touch (\w+), (\w+), (\w+), then (\w+)\.)")))
      << gate->instruction->getString();
  EXPECT_EQ(ParentsGate::instructionFor({7, 2, 9, 4}), "Touch seven, two, nine, then four.");
  answer(game, gate);
  game.wait(1.2);
  EXPECT_EQ(game.scenes().back(), "ParentsCorner");
}

TEST(ParentsGate, TheGrownUpsScreensAreNotPacedForAds) {
  GameHarness game;
  ParentsGate* gate = openGate(game);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(InterstitialAd, 1);  // the home screen's entry alone
  answer(game, gate);
  game.wait(1.2);
  ASSERT_EQ(game.scenes().back(), "ParentsCorner");
  EXPECT_EQ(InterstitialAd, 1);
  EXPECT_FALSE(LevelScreenAd);
  game.back();
  game.wait(1.2);
  // Home again is the second paced entry: the first request.
  EXPECT_EQ(game.scenes().back(), "HomeScrean");
  EXPECT_EQ(game.hostCalls(), (std::vector<std::string>{"com/social/Google/GoogleSocial.showAd"}));
}

TEST(ParentsGate, AWrongDigitATouchOffTheDigitsTheBackKeyAndHomeReturnHome) {
  using Way = std::function<void(GameHarness&, ParentsGate*)>;
  const std::pair<const char*, Way> ways[] = {
      {"wrong first digit", [](GameHarness& g, ParentsGate* gate) { g.tapNode(gate->digitButtons[(gate->answer[0] + 1) % 10]); }},
      {"right then wrong",
       [](GameHarness& g, ParentsGate* gate) {
         g.tapNode(gate->digitButtons[gate->answer[0]]);
         g.tapNode(gate->digitButtons[gate->answer[0]]);
       }},
      {"three right then off the digits",
       [](GameHarness& g, ParentsGate* gate) {
         for (int k = 0; k < 3; ++k) g.tapNode(gate->digitButtons[gate->answer[k]]);
         g.tapDesign({512, 700});
       }},
      {"back key", [](GameHarness& g, ParentsGate*) { g.back(); }},
      {"home button", [](GameHarness& g, ParentsGate* gate) { g.tapNode(gate->homeButton); }},
  };
  for (const auto& [name, way] : ways) {
    SCOPED_TRACE(name);
    GameHarness game;
    ParentsGate* gate = openGate(game);
    ASSERT_NE(gate, nullptr);
    way(game, gate);
    // Touch is off at once: the rest of the answer changes nothing.
    for (int digit : gate->answer) game.tapNode(gate->digitButtons[digit]);
    game.wait(1.5);
    EXPECT_EQ(game.scenes(), (std::vector<std::string>{"HomeScrean", "ParentsGate", "HomeScrean"}));
    EXPECT_FALSE(engine::Director::shared().hasEnded());
  }
}

TEST(ParentsCorner, BackKeyAndHomeButtonLeaveToTheHomeScreen) {
  for (bool byKey : {true, false}) {
    GameHarness game;
    game.launch();
    engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
    game.wait(0.1);
    ParentsCorner* corner = game.screen<ParentsCorner>();
    ASSERT_NE(corner, nullptr);
    if (byKey) game.back();
    else game.tapNode(corner->homeButton);
    game.wait(1.2);
    EXPECT_EQ(game.scenes().back(), "HomeScrean") << byKey;
  }
}

TEST(ParentsCorner, ShowsWhatWasPractisedAndWhatToPractiseAgain) {
  GameHarness game;
  game.launch();
  game_test::playAThenBTwice(game);
  ASSERT_EQ(game.store().getString("StarRating_CapitalLetter_0"), "3");
  ASSERT_EQ(game.store().getString("StarRating_CapitalLetter_1"), "2");
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
  game.wait(0.1);
  ParentsCorner* corner = game.screen<ParentsCorner>();
  ASSERT_NE(corner, nullptr);
  ASSERT_EQ(corner->cells.size(), size_t(shell::familyOfCategory(1)->glyphCount));
  auto filled = [](const ParentsCorner::GlyphCell& c) {
    int n = 0;
    for (auto* s : c.stars) n += s->getTexture() == engine::Director::shared().textureCache().addImage("StarFill_3.png");
    return n;
  };
  const auto& a = corner->cells[0];
  const auto& b = corner->cells[1];
  const auto& c = corner->cells[2];
  EXPECT_EQ(filled(a), 3);
  EXPECT_EQ(a.practice->getString(), "1 try \xC2\xB7 best 3 \xC2\xB7 last 3");
  EXPECT_FALSE(a.practiseThis);
  EXPECT_EQ(filled(b), 2);
  EXPECT_EQ(b.practice->getString(), "2 tries \xC2\xB7 best 2 \xC2\xB7 last 2");
  EXPECT_FALSE(b.practiseThis) << "rated 0, then 2: practised since";
  EXPECT_TRUE(std::regex_match(b.when->getString(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)")));
  EXPECT_EQ(c.practice->getString(), "not yet");
  EXPECT_FALSE(c.lock->isVisible()) << "B's two stars unlocked C";
  EXPECT_TRUE(corner->cells[3].lock->isVisible());
  EXPECT_EQ(corner->practiseTheseLine->getString(), "Nothing to practise again yet");

  // A family never practised says so in one line, with no grid of "not yet".
  const auto numbers = std::find_if(corner->tabs.begin(), corner->tabs.end(),
                                    [](const auto& tab) { return tab.family->category == 3; });
  ASSERT_NE(numbers, corner->tabs.end());
  game.tapNode(numbers->button);
  EXPECT_TRUE(corner->cells.empty());
  EXPECT_EQ(corner->title->getString(), "Numbers");
  EXPECT_EQ(corner->practiseTheseLine->getString(), "Not practised yet");
}

// With the cursive letters in use, the print work stays to be seen: print A, B, C and cursive
// a, b traced show under their own families' tabs, the cursive cells in cursive pictures as the
// level screen draws them, and the report holds every family.
TEST(ParentsCorner, EveryFamilysProgressShowsWhateverTheLettersInUse) {
  GameHarness game;
  game.launch(1024, 768, shell::GameSettings{.letters = "cursive"});
  const shell::FamilyDescription& capitals = *shell::familyNamed("capital");
  const shell::FamilyDescription& cursiveSmall = *shell::familyNamed("small-cursive");
  for (int glyph : {1, 2, 3}) game_test::traceInOrder(game, capitals, glyph);
  for (int glyph : {1, 2}) game_test::traceInOrder(game, cursiveSmall, glyph);
  ParentsCorner* corner = openCorner(game);
  ASSERT_NE(corner, nullptr);
  std::vector<const shell::FamilyDescription*> shown;
  for (const auto& tab : corner->tabs) shown.push_back(tab.family);
  EXPECT_EQ(shown, shell::familiesPractisable());
  EXPECT_EQ(corner->tabs[corner->shownFamily].family->id, std::string("capital-cursive")) << "opens at the letters in use";
  EXPECT_EQ(corner->practiseTheseLine->getString(), "Not practised yet");

  auto open = [&](const shell::FamilyDescription& family) {
    for (const auto& tab : corner->tabs)
      if (tab.family == &family) game.tapNode(tab.button);
    return corner->tabs[corner->shownFamily].family == &family;
  };
  ASSERT_TRUE(open(capitals));
  EXPECT_EQ(corner->title->getString(), "Capital letters");
  ASSERT_EQ(corner->cells.size(), 26u);
  for (int i : {0, 1, 2}) EXPECT_EQ(corner->cells[size_t(i)].practice->getString(), "1 try \xC2\xB7 best 3 \xC2\xB7 last 3") << i;
  EXPECT_EQ(corner->cells[3].practice->getString(), "not yet");
  EXPECT_NE(dynamic_cast<engine::Label*>(corner->cells[0].label), nullptr) << "print cells in text";

  ASSERT_TRUE(open(cursiveSmall));
  EXPECT_EQ(corner->title->getString(), "Cursive small letters");
  ASSERT_EQ(corner->cells.size(), 26u);
  for (int i : {0, 1}) EXPECT_EQ(corner->cells[size_t(i)].practice->getString(), "1 try \xC2\xB7 best 3 \xC2\xB7 last 3") << i;
  for (size_t i = 0; i < corner->cells.size(); ++i) {
    auto* picture = dynamic_cast<engine::Sprite*>(corner->cells[i].label);
    ASSERT_NE(picture, nullptr) << "cursive cells in cursive pictures";
    EXPECT_EQ(picture->getTexture(), engine::Director::shared().textureCache().addImage(cursiveSmall.cellPictures(int(i) + 1)));
  }

  const ProgressReport report = buildProgressReport(game.store(), shell::familiesPractisable());
  std::vector<std::string> titles;
  for (const ProgressSection* section : report.sections()) titles.push_back(section->title->getString());
  ASSERT_EQ(titles.size(), shell::familiesPractisable().size()) << "every family in the report";
  for (size_t k = 0; k < titles.size(); ++k) {
    const bool practised = report.sections()[k]->cells.size() > 0;
    EXPECT_EQ(practised, shell::familiesPractisable()[k] == &capitals || shell::familiesPractisable()[k] == &cursiveSmall) << titles[k];
  }
}

// Whatever the run's handwriting model, the corner's tabs are every family a child can practise
// and it opens at the first family of the letters in use.
TEST(ParentsCorner, TabsAreEveryFamilyAndOpenAtTheRunsLetters) {
  const std::pair<const char*, const char*> cases[] = {
      {"print", "capital"}, {"slanted-print", "capital-slanted"}, {"exit-print", "capital-exit"}, {"cursive", "capital-cursive"}};
  for (const auto& [model, first] : cases) {
    SCOPED_TRACE(model);
    GameHarness game;
    game.launch(1024, 768, shell::GameSettings{.letters = model});
    ParentsCorner* corner = openCorner(game);
    ASSERT_NE(corner, nullptr);
    std::vector<const shell::FamilyDescription*> shown;
    for (const auto& tab : corner->tabs) shown.push_back(tab.family);
    EXPECT_EQ(shown, shell::familiesPractisable());
    EXPECT_EQ(corner->tabs[corner->shownFamily].family->id, std::string(first));
  }
}

// Longer lists of families and settings than the table's (a family or a setting added later)
// stay inside the window on the large and the small class, each box clear of the others and
// of the page, and the settings' buttons no narrower than their text needs.
TEST(ParentsCorner, LongerListsOfTabsAndSettingsFitTheWindow) {
  for (auto [w, h] : {std::pair{1024, 768}, {480, 320}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    GameHarness game;
    game.launch(w, h);
    engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
    game.wait(0.1);
    ParentsCorner* corner = game.screen<ParentsCorner>();
    ASSERT_NE(corner, nullptr);
    const engine::AffineTransform toWindow = corner->tabBar->nodeToWorldTransform();
    const engine::Rect page = GameHarness::worldRect(corner->page);
    const bool small = w < 600;
    auto inWindow = [&](const std::vector<grown_ups::Box>& boxes) {
      std::vector<engine::Rect> rects;
      for (const grown_ups::Box& b : boxes) rects.push_back(toWindow.applyToRect({b.x, b.y, b.width, b.height}));
      for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_GE(rects[i].minX(), 0) << i;
        EXPECT_LE(rects[i].maxX(), float(w)) << i;
        EXPECT_GE(rects[i].minY(), 0) << i;
        EXPECT_LE(rects[i].maxY(), float(h)) << i;
        EXPECT_TRUE(overlapFree(rects[i], page)) << i;
        for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_TRUE(overlapFree(rects[i], rects[j])) << i << " and " << j;
      }
    };
    // Every family's tab, and longer lists, clear of the title's room and the children button,
    // each tab large enough to tap and read on the small class.
    // The y the corner lays its tabs out from: the lowest line's, which wrapped starts 4 under it.
    const float tabY = corner->tabs.back().place.y + (corner->tabs.size() > 3 ? 4 : 0);
    const engine::Rect children = GameHarness::worldRect(corner->childrenButton);
    ASSERT_EQ(corner->tabs.size(), shell::familiesPractisable().size());
    for (size_t tabs = 1; tabs <= corner->tabs.size() + 4; ++tabs) {
      SCOPED_TRACE(testing::Message() << tabs << " tabs");
      const auto boxes = grown_ups::familyTabBoxes(tabs, tabY);
      inWindow(boxes);
      for (const grown_ups::Box& b : boxes) {
        const engine::Rect r = toWindow.applyToRect({b.x, b.y, b.width, b.height});
        EXPECT_TRUE(overlapFree(r, children));
        EXPECT_GE(b.x, 640.f) << "clear of the title";
        if (tabs <= corner->tabs.size()) {
          EXPECT_GE(r.size.width, small ? 24.f : 52.f);
          EXPECT_GE(r.size.height, small ? 17.f : 40.f);
        }
      }
    }
    const size_t buttons = corner->toggles.size() + 3;  // the letters, the board's forgiveness and the report too
    // A few more, up to the two lines of five the small class's text has room for, or of six
    // on the large class.
    for (size_t count = buttons + 1; count <= (small ? 10 : 12); ++count) {
      SCOPED_TRACE(count);
      const auto row = grown_ups::settingsRowBoxes(count, small);
      inWindow(row);
      for (const grown_ups::Box& b : row) EXPECT_GE(b.width, small ? 190 : 150);
    }
    // The lists as they are: the boxes the corner shows.
    const auto tabs = grown_ups::familyTabBoxes(corner->tabs.size(), tabY);
    for (size_t i = 0; i < tabs.size(); ++i) {
      EXPECT_EQ(corner->tabs[i].button->getPosition().x, tabs[i].x);
      EXPECT_EQ(corner->tabs[i].button->getPosition().y, tabs[i].y);
      // The tab's glyph inside its tab.
      const engine::Rect tab = GameHarness::worldRect(corner->tabs[i].button);
      const engine::Rect glyph = GameHarness::worldRect(corner->tabs[i].button->getChildren().front().get());
      EXPECT_TRUE(tab.minX() <= glyph.minX() && glyph.maxX() <= tab.maxX()) << corner->tabs[i].family->id;
    }
    // The mark under the shown tab touches neither another tab nor the page.
    for (size_t shown = 0; shown < corner->tabs.size(); ++shown) {
      game.tapNode(corner->tabs[shown].button);
      const engine::Rect mark = GameHarness::worldRect(corner->tabMarker);
      EXPECT_TRUE(overlapFree(mark, page)) << shown;
      for (const auto& tab : corner->tabs) EXPECT_TRUE(overlapFree(mark, GameHarness::worldRect(tab.button))) << shown;
    }
    EXPECT_EQ(corner->reportButton->getContentSize().width, grown_ups::settingsRowBoxes(buttons, small).back().width);
  }
}

TEST(ParentsCorner, SettingsChangeAtATapAndHoldAfterARelaunch) {
  auto next = engine::MemoryStore::create();
  {
    GameHarness game;
    game.launch();
    engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
    game.wait(0.1);
    ParentsCorner* corner = game.screen<ParentsCorner>();
    // The sound, guide and frame-rate settings, on by default, and the writing lines, off (the
    // letters have a test of their own).
    ASSERT_EQ(corner->toggles.size(), 5u);
    std::vector<ParentsCorner::SettingToggle> onByDefault = corner->toggles;
    const ParentsCorner::SettingToggle lines = onByDefault.back();
    ASSERT_EQ(lines.setting, shell::ParentSetting::WritingLines);
    onByDefault.pop_back();
    for (const auto& toggle : onByDefault) EXPECT_TRUE(toggle.label->getString().ends_with(": on"));
    EXPECT_EQ(lines.label->getString(), "Writing lines: off");
    for (const auto& toggle : corner->toggles) game.tapNode(toggle.button);
    for (const auto& toggle : onByDefault) EXPECT_TRUE(toggle.label->getString().ends_with(": off"));
    EXPECT_EQ(lines.label->getString(), "Writing lines: on");
    EXPECT_EQ(game.store().getString("Parents_Music"), "0");
    EXPECT_EQ(game.store().getString("Parents_Sounds"), "0");
    EXPECT_EQ(game.store().getString("Parents_StrokeGuide"), "0");
    EXPECT_EQ(game.store().getString("Parents_FrameRate"), "0");
    EXPECT_EQ(game.store().getString("Parents_WritingLines"), "1");
    EXPECT_FALSE(engine::Director::shared().isDisplayingStats());
    // What a relaunch finds: everything flushed.
    for (const auto& [k, v] : game.store().all()) next->setString(k, v);
    next->flush();
  }
  GameHarness game(std::move(next));
  game.launch();
  EXPECT_EQ(game.count("music"), 0u);
  EXPECT_EQ(engine::Director::shared().audio().effectsVolume(), 0.f);
  EXPECT_FALSE(engine::Director::shared().isDisplayingStats());
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
  game.wait(0.1);
  for (const auto& toggle : game.screen<ParentsCorner>()->toggles)
    EXPECT_TRUE(toggle.label->getString().ends_with(toggle.setting == shell::ParentSetting::WritingLines ? ": on" : ": off"))
        << toggle.label->getString();
  WhichCatagory = 1;
  alphabetCNT = 1;
  engine::Director::shared().replaceScene(shell::familyOfCategory(1)->boardScene());
  game.wait(0.1);
  EXPECT_EQ(game.screen<TracingScene>()->strokeGuide(), nullptr);
  EXPECT_TRUE(game.screen<TracingScene>()->writingLines().has_value());
}

}  // namespace

namespace {

std::vector<int> homeCategories(GameHarness& game) {
  std::vector<int> categories;
  for (const auto& button : game.screen<HomeScrean>()->categoryButtons) categories.push_back(button.category);
  return categories;
}

}  // namespace

// The handwriting model: the host's is the default, the parents' wins; each tap steps to the next
// model (the last back to the first), switches the corner's tabs at once, the home screen's
// letter buttons when it is next shown, and a relaunch; stepping writes the choice alone, so
// every family's progress stays as it was.
TEST(ParentsCorner, TheLettersChoiceOutweighsTheHostsAndOutlastsARelaunch) {
  struct Step {
    const char* model;
    const char* label;
    const char* firstTab;
    std::vector<int> homeCategories;
  };
  const Step steps[] = {{"print", "Letters: Print", "capital", {1, 2, 3}},
                        {"slanted-print", "Letters: Slanted print", "capital-slanted", {6, 7, 8}},
                        {"exit-print", "Letters: Print with exits", "capital-exit", {9, 10, 11}},
                        {"cursive", "Letters: Cursive", "capital-cursive", {4, 5, 3}}};
  for (size_t host : {size_t(0), size_t(3)}) {
    SCOPED_TRACE(steps[host].model);
    auto store = engine::MemoryStore::create();
    shell::seedProgress(*store);
    store->setString("StarRating_SmallLetter_Slanted_0", "2");
    store->setString("CapitalLetter_Lock_Cursive_1", "1");
    store->flush();
    auto progress = store->all();
    GameHarness game(std::move(store));
    const shell::GameSettings settings{.letters = host ? steps[host].model : ""};
    game.launch(1024, 768, settings);
    game.wait(0.6);
    EXPECT_EQ(homeCategories(game), steps[host].homeCategories);
    ParentsCorner* corner = openCorner(game);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->lettersLabel->getString(), steps[host].label);
    for (size_t k = 1; k <= 4; ++k) {
      const Step& step = steps[(host + k) % 4];
      game.clearEvents();
      game.tapNode(corner->lettersButton);
      EXPECT_EQ(game.storeWrites(), (std::vector<std::pair<std::string, std::string>>{{"Parents_Handwriting", step.model}}));
      EXPECT_EQ(corner->lettersLabel->getString(), step.label);
      EXPECT_EQ(corner->tabs[corner->shownFamily].family->id, std::string(step.firstTab));
    }
    game.tapNode(corner->lettersButton);  // one step on from the host's
    const Step& chosen = steps[(host + 1) % 4];
    for (const auto& [k, v] : progress) {
      if (k != "Parents_Handwriting") { EXPECT_EQ(game.store().getString(k), v) << k; }
    }

    auto next = engine::MemoryStore::create();
    for (const auto& [k, v] : game.store().all()) next->setString(k, v);
    next->flush();
    GameHarness again(std::move(next));
    again.launch(1024, 768, settings);
    again.wait(0.6);
    EXPECT_EQ(homeCategories(again), chosen.homeCategories);
  }
}

// A store from before the models kept the parents' cursive choice as an on/off setting: it
// still wins over the host's print letters, and an "off" over the host's cursive.
TEST(ParentsCorner, AnEarlierCursiveChoiceStillHolds) {
  const std::tuple<const char*, const char*, std::vector<int>> cases[] = {
      {"1", "", {4, 5, 3}}, {"0", "cursive", {1, 2, 3}}, {"", "cursive", {4, 5, 3}}};
  for (const auto& [stored, host, categories] : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << stored << " host " << host);
    auto store = engine::MemoryStore::create();
    if (*stored) store->setString("Parents_CursiveLetters", stored);
    GameHarness game(std::move(store));
    game.launch(1024, 768, shell::GameSettings{.letters = host});
    game.wait(0.6);
    EXPECT_EQ(homeCategories(game), categories);
  }
}

// A tap on a cell shows its details in large text; the next tap anywhere closes them.
TEST(ParentsCorner, ATapOnACellShowsItsDetailsLarger) {
  GameHarness game;
  game.launch();
  game_test::playAThenBTwice(game);
  ParentsCorner* corner = openCorner(game);
  ASSERT_NE(corner, nullptr);
  game.tapNode(corner->cells[1].cell);
  ASSERT_NE(corner->details, nullptr);
  EXPECT_EQ(corner->detailsPractice->getString(), "2 tries \xC2\xB7 best 2 \xC2\xB7 last 2");
  EXPECT_TRUE(std::regex_match(corner->detailsWhen->getString(), std::regex(R"(Last traced \d{4}-\d\d-\d\d \d\d:\d\d)")))
      << corner->detailsWhen->getString();
  // A tap on the report button while they show only closes them.
  game.clearEvents();
  game.tapNode(corner->reportButton);
  EXPECT_EQ(corner->details, nullptr);
  EXPECT_TRUE(game.ofKind("picture").empty());
  game.tapNode(corner->cells[5].cell);
  ASSERT_NE(corner->details, nullptr);
  EXPECT_EQ(corner->detailsPractice->getString(), "not yet");
  EXPECT_EQ(corner->detailsWhen->getString(), "Not traced yet");
  game.tapNode(corner->tabs[1].button);  // closes them; a second tap changes the family
  game.tapNode(corner->tabs[1].button);
  EXPECT_EQ(corner->details, nullptr);
  EXPECT_EQ(corner->shownFamily, 1u);
  EXPECT_EQ(game.screen<ParentsCorner>(), corner);
}

// On the small class the cells say only the tries, in text a parent can read there, and every
// label of the corner stays inside its button and the frame.
TEST(ParentsCorner, OnTheSmallClassTheCellsSayLessInLargerText) {
  for (auto [w, h] : {std::pair{480, 320}, {960, 640}, {1024, 768}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    GameHarness game;
    game.launch(w, h);
    game_test::playAThenBTwice(game);
    ParentsCorner* corner = openCorner(game);
    ASSERT_NE(corner, nullptr);
    const auto& b = corner->cells[1];
    const bool small = h == 320 || h == 640;
    // The text's height on the screen in points of the class.
    const float shown = GameHarness::worldRect(b.practice).size.height;
    if (small) {
      EXPECT_EQ(b.practice->getString(), "2 tries");
      EXPECT_EQ(b.when, nullptr);
      EXPECT_GE(shown, 11.f);
    } else {
      EXPECT_EQ(b.practice->getString(), "2 tries \xC2\xB7 best 2 \xC2\xB7 last 2");
      EXPECT_NE(b.when, nullptr);
    }
    for (const auto& cell : corner->cells) {
      const engine::Rect box = GameHarness::worldRect(cell.cell), text = GameHarness::worldRect(cell.practice);
      EXPECT_LE(box.minX(), text.minX());
      EXPECT_LE(text.maxX(), box.maxX());
    }
    for (const auto& toggle : corner->toggles) {
      const engine::Rect box = GameHarness::worldRect(toggle.button), text = GameHarness::worldRect(toggle.label);
      EXPECT_LE(box.minX(), text.minX()) << toggle.label->getString();
      EXPECT_LE(text.maxX(), box.maxX()) << toggle.label->getString();
      if (small) {
        EXPECT_GE(text.size.height, 10.f) << toggle.label->getString();
      }
    }
  }
}

// The report's pages are A4's shape; the families go down them one under the other, a family
// that does not fit what is left of a page starting the next, and a family never practised takes
// one line.
TEST(ProgressReportPage, StacksTheFamiliesDownPagesOfA4) {
  GameHarness game;
  game.launch();
  const shell::FamilyDescription* capitals = shell::familyOfCategory(1);
  const std::vector<const shell::FamilyDescription*> three{capitals, shell::familyOfCategory(2), shell::familyOfCategory(3)};
  const ProgressReport fresh = buildProgressReport(game.store(), three);
  ASSERT_EQ(fresh.pages.size(), 1u);
  ASSERT_EQ(fresh.sections().size(), 3u);
  for (const ProgressSection* s : fresh.sections()) {
    EXPECT_TRUE(s->cells.empty());
    EXPECT_EQ(s->practiseTheseLine->getString(), "Not practised yet");
  }
  EXPECT_EQ(fresh.pages[0].node->getContentSize(), (engine::Size{float(kReportPageWidth), float(kReportPageHeight)}));
  EXPECT_GE(kReportPageWidth, 1240);
  EXPECT_NEAR(double(kReportPageHeight) / kReportPageWidth, 297.0 / 210.0, 0.01);

  shell::writeRating(game.store(), *capitals, 0, 2, "2026-01-02 03:04");
  const ProgressReport page = buildProgressReport(game.store(), three);
  ASSERT_EQ(page.sections().size(), 3u);
  ASSERT_EQ(page.pages.size(), 1u);
  const std::vector<ProgressSection>& on = page.pages[0].sections;
  for (size_t i = 0; i < on.size(); ++i) {
    const engine::Rect r = on[i].node->boundingBox();
    EXPECT_GE(r.origin.x, 0.f);
    EXPECT_GE(r.origin.y, 0.f);
    EXPECT_LE(r.maxX(), float(kReportPageWidth));
    EXPECT_LE(r.maxY(), float(kReportPageHeight));
    for (size_t j = 0; j < i; ++j) {
      const engine::Rect o = on[j].node->boundingBox();
      const bool apart = r.maxX() <= o.origin.x || o.maxX() <= r.origin.x || r.maxY() <= o.origin.y || o.maxY() <= r.origin.y;
      EXPECT_TRUE(apart) << i << " over " << j;
    }
  }
  EXPECT_EQ(page.sections()[0]->cells.size(), 26u);
  EXPECT_GT(on[0].node->getPosition().y, on[1].node->getPosition().y) << "the practised family first";
  EXPECT_EQ(on[1].node->getPosition().y, on[2].node->getPosition().y) << "two never practised to a line";

  // Nine practised capital sections take pages of their own; each page holds whole sections.
  const std::vector<const shell::FamilyDescription*> nine(9, capitals);
  const ProgressReport many = buildProgressReport(game.store(), nine);
  EXPECT_EQ(many.sections().size(), 9u);
  EXPECT_GE(many.pages.size(), 3u);
  for (const ReportPage& p : many.pages) {
    EXPECT_EQ(p.node->getContentSize(), (engine::Size{float(kReportPageWidth), float(kReportPageHeight)}));
    for (const ProgressSection& s : p.sections) EXPECT_GE(s.node->getPosition().y, 0.f);
  }
}
