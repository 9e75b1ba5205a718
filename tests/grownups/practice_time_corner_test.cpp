// The time practised as the game keeps and shows it: board visits on the game's clock, an idle
// stretch, the background and a second child; the corner's time tab with this week, last week
// and the last 14 days; and the two per-child settings the corner changes.
#include <gtest/gtest.h>

#include <cmath>

#include "grownups/parents_corner.h"
#include "grownups/practice_time_section.h"
#include "platform/scene/director.h"
#include "platform/store/memory_store.h"
#include "shell/children.h"
#include "shell/family.h"
#include "shell/parent_settings.h"
#include "shell/practice_time.h"
#include "shell/screen_registry.h"
#include "support/game_harness.h"
#include "support/practice_play.h"
#include "tracing/tracing_scene.h"

using game_test::GameHarness;

namespace {

// Thursday 31 December 2026, 10:00, for every visit that starts.
shell::LocalMoment practiceCornerNow() { return {20261231, 10 * 3600.0}; }

struct FixedWallClock {
  FixedWallClock() { shell::setWallClockForTests(&practiceCornerNow); }
  ~FixedWallClock() { shell::setWallClockForTests(nullptr); }
};

// Idle seconds in quarter-second frames: what the game's clock sees, at little cost.
void idleFor(GameHarness& game, double seconds) {
  for (int i = 0; i < int(seconds * 4); ++i) game.frame(0.25);
}

std::pair<int, int> dayOf(const engine::KeyValueStore& store, int32_t day) {
  const auto days = shell::practiceDays(store, day, day);
  return {days.front().seconds, days.front().glyphsCompleted};
}

TEST(PracticeTimeOnTheBoards, VisitsIdleStretchesTheBackgroundAndASecondChild) {
  FixedWallClock clock;
  GameHarness game;
  game.launch(1024, 768);
  const shell::FamilyDescription& capitals = *shell::familyOfCategory(1);
  // Two glyphs traced, then three minutes without a touch, then home.
  game_test::traceInOrder(game, capitals, 1);
  game_test::traceInOrder(game, capitals, 2);
  idleFor(game, 180);
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kHomeScreen));
  game.wait(0.1);
  // Each board from its entry to its exit: the first 1.3 s (touches 0.1 s in, 1.2 s to wait),
  // the second 0.1 s to its touches and then only the first minute of its 181 s without one.
  auto [seconds, glyphs] = dayOf(game.store(), 20261231);
  EXPECT_EQ(glyphs, 2);
  EXPECT_GE(seconds, 61);
  EXPECT_LE(seconds, 62);
  const int afterFirst = seconds;

  // The background on a board writes what the visit has counted; the visit goes on after it.
  game_test::traceInOrder(game, capitals, 3);
  game.background();
  std::tie(seconds, glyphs) = dayOf(game.store(), 20261231);
  EXPECT_EQ(glyphs, 3);
  EXPECT_GE(seconds, afterFirst + 1);
  game.frame(3600);  // an hour away: the paused game's clock does not run
  game.foreground();
  game.wait(10);
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kHomeScreen));
  game.wait(0.1);
  const int afterBackground = dayOf(game.store(), 20261231).first;
  EXPECT_GE(afterBackground, seconds + 10);
  EXPECT_LE(afterBackground, seconds + 12);

  // A second child's time is their own.
  const shell::ChildChange ben = shell::addChild(game.store(), "Ben");
  ASSERT_TRUE(ben.child) << ben.problem;
  shell::playAs(game.store(), *ben.child);
  EXPECT_EQ(dayOf(game.store(), 20261231), (std::pair{0, 0}));
  game_test::traceInOrder(game, capitals, 1);
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kHomeScreen));
  game.wait(0.1);
  EXPECT_EQ(dayOf(game.store(), 20261231).second, 1);
  bool benKey = false;
  for (const auto& [key, value] : game.store().all())
    benKey = benKey || (key.starts_with("Child") && key.find(":Practice_DaySlot_") != std::string::npos &&
                        value.starts_with("20261231 "));
  EXPECT_TRUE(benKey);
}

TEST(PracticeTimeInTheCorner, TheTimeTabShowsBothWeeksAndTheLastFourteenDays) {
  FixedWallClock clock;
  for (auto [w, h] : {std::pair{1024, 768}, {480, 320}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    auto store = engine::MemoryStore::create();
    // This week: Monday 28th and today; last week: Sunday 27th and Tuesday 22nd; the 17th is
    // outside the chart and both weeks.
    const std::vector<std::pair<int32_t, std::string>> days = {{20261217, "900 9"}, {20261222, "300 2"},
                                                               {20261227, "1500 6"}, {20261228, "600 4"},
                                                               {20261231, "3000 7"}};
    for (const auto& [day, value] : days) {
      // As the boards would have written them, a visit for each day.
      shell::PracticeVisit visit;
      const int seconds = std::stoi(value), glyphs = std::stoi(value.substr(value.find(' ')));
      visit.begin({day, 9 * 3600.0}, 0);
      for (int t = 30; t <= seconds; t += 30) visit.touched(t);
      for (int g = 0; g < glyphs; ++g) visit.glyphCompleted(seconds);
      visit.end(*store, seconds);
    }
    GameHarness game(std::move(store));
    game.launch(w, h);
    engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
    game.wait(0.1);
    ParentsCorner* corner = game.screen<ParentsCorner>();
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->practiceTime.node, nullptr);
    game.tapNode(corner->timeTab.button);
    const PracticeTimeSection& shown = corner->practiceTime;
    ASSERT_NE(shown.node, nullptr);
    EXPECT_TRUE(corner->cells.empty());
    EXPECT_EQ(corner->title, nullptr);
    EXPECT_EQ(shown.thisWeek->getString(), "This week: 1 h 00 min · 11 glyphs");
    EXPECT_EQ(shown.lastWeek->getString(), "Last week: 30 min · 8 glyphs");
    ASSERT_EQ(shown.bars.size(), 14u);
    // The chart runs from the 18th to today; the 22nd is the fifth bar.
    EXPECT_EQ(shown.dayLabels.front()->getString(), "18");
    EXPECT_EQ(shown.dayLabels.back()->getString(), "31");
    std::vector<size_t> shownBars;
    for (size_t i = 0; i < shown.bars.size(); ++i)
      if (shown.bars[i]->isVisible()) shownBars.push_back(i);
    EXPECT_EQ(shownBars, (std::vector<size_t>{4, 9, 10, 13}));
    const float full = shown.bars[13]->getContentSize().height;
    EXPECT_NEAR(shown.bars[9]->getContentSize().height / full, 0.5f, 1e-4);
    EXPECT_NEAR(shown.bars[4]->getContentSize().height / full, 0.1f, 1e-4);
    EXPECT_EQ(shown.barGlyphs[13]->getString(), "7");
    EXPECT_EQ(shown.barGlyphs[12]->getString(), "");
    // Everything inside the page and the window.
    const engine::Rect page = GameHarness::worldRect(corner->page);
    for (engine::Node* n : {static_cast<engine::Node*>(shown.thisWeek), static_cast<engine::Node*>(shown.lastWeek),
                            shown.bars[13], static_cast<engine::Node*>(shown.dayLabels.front()),
                            static_cast<engine::Node*>(shown.dayLabels.back())}) {
      const engine::Rect r = GameHarness::worldRect(n);
      EXPECT_TRUE(page.minX() <= r.minX() && r.maxX() <= page.maxX() && page.minY() <= r.minY() && r.maxY() <= page.maxY())
          << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height;
    }
    // A family's tab brings its cells back.
    game.tapNode(corner->tabs.front().button);
    EXPECT_NE(corner->title, nullptr);
    EXPECT_EQ(corner->practiceTime.node, nullptr);
  }
}

TEST(PracticeTimeInTheCorner, DurationsReadAsAParentWouldSayThem) {
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {0, "0 min"}, {59, "under 1 min"}, {60, "1 min"}, {3599, "59 min"}, {3600, "1 h 00 min"}, {7265, "2 h 01 min"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(practiceDuration(seconds), text) << seconds;
}

TEST(PerChildSettings, ForgivenessAndTheFrameRateReadoutFollowTheChildWhoPlays) {
  GameHarness game;
  game.launch(1024, 768);
  EXPECT_TRUE(engine::Director::shared().isDisplayingStats());  // as the launch has always had it
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kParentsCorner));
  game.wait(0.1);
  ParentsCorner* corner = game.screen<ParentsCorner>();
  ASSERT_NE(corner, nullptr);
  std::vector<std::string> labels;
  for (int i = 0; i < 3; ++i) {
    labels.push_back(corner->forgivenessLabel->getString());
    game.tapNode(corner->forgivenessButton);
    labels.push_back(game.store().getString(shell::kForgivenessKey));
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Targets: normal", "easier", "Targets: larger, easier", "harder",
                                              "Targets: smaller, harder", "game"}));
  game.tapNode(corner->forgivenessButton);  // easier, for this child
  for (const auto& toggle : corner->toggles)
    if (toggle.setting == shell::ParentSetting::FrameRate) game.tapNode(toggle.button);
  EXPECT_FALSE(engine::Director::shared().isDisplayingStats());

  const auto first = shell::lastChosenChild(game.store());
  const shell::ChildChange ben = shell::addChild(game.store(), "Ben");
  ASSERT_TRUE(ben.child);
  shell::playAs(game.store(), *ben.child);
  EXPECT_TRUE(engine::Director::shared().isDisplayingStats());
  EXPECT_EQ(shell::forgivenessInUse(game.store()).level, shell::Forgiveness::Game);
  shell::playAs(game.store(), first);
  EXPECT_FALSE(engine::Director::shared().isDisplayingStats());
  EXPECT_EQ(shell::forgivenessInUse(game.store()).level, shell::Forgiveness::Easier);
}

}  // namespace
