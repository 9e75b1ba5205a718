// The way to the words grid on the home screen: a picture inside the window on every class,
// clear of every other touch area of the home screen (also with the longer lists of family
// buttons), leading to the words grid as a category button leads to its level screen; the
// other areas stay where they were and do what they did.
#include <gtest/gtest.h>

#include "menus/home_layout.h"
#include "menus/home_screan.h"
#include "platform/scene/director.h"
#include "shell/children.h"
#include "shell/device_profile.h"
#include "shell/family.h"
#include "shell/game_globals.h"
#include "shell/screen_registry.h"
#include "support/game_harness.h"

using game_test::GameHarness;

namespace {

bool clearOf(const engine::Rect& a, const engine::Rect& b) {
  return a.maxX() <= b.minX() || b.maxX() <= a.minX() || a.maxY() <= b.minY() || b.maxY() <= a.minY();
}

constexpr std::pair<int, int> kClasses[] = {{480, 320}, {960, 640}, {1024, 768}};

// Two children, so that the child button is there too; the home screen after the pictures.
void launchWithTwoChildren(GameHarness& game, int w, int h) {
  ASSERT_TRUE(shell::addChild(game.store(), "Ben").child);
  game.launch(w, h);
  engine::Director::shared().replaceScene(shell::sceneOf(shell::kHomeScreen));
  game.wait(0.1);
}

TEST(WordsScreenHomeEntry, ClearOfEveryOtherTouchAreaOnEveryClass) {
  for (auto [w, h] : kClasses) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    GameHarness game;
    launchWithTwoChildren(game, w, h);
    const HomeScrean* home = game.screen<HomeScrean>();
    ASSERT_NE(home, nullptr);
    ASSERT_NE(home->wordsButton, nullptr);
    ASSERT_NE(home->childButton, nullptr);
    const engine::Rect words = GameHarness::worldRect(home->wordsButton);
    EXPECT_GE(words.minX(), 0.f);
    EXPECT_GE(words.minY(), 0.f);
    EXPECT_LE(words.maxX(), screenSize.width);
    EXPECT_LE(words.maxY(), screenSize.height);
    // Big enough for a small finger: about as tall as the more-games button.
    EXPECT_GE(words.size.height, 0.9f * GameHarness::worldRect(home->moreAppsButton).size.height);

    std::vector<engine::Rect> others = {GameHarness::worldRect(home->moreAppsButton), GameHarness::worldRect(home->parentsButton),
                                        GameHarness::worldRect(home->childButton), GameHarness::worldRect(home->starBadge)};
    for (const auto& b : home->categoryButtons) others.push_back(GameHarness::worldRect(b.button));
    // The longer lists of family buttons, as the layout places them.
    const engine::Size picture = home->capitalButton->getContentSize();
    const float sx = float(shell::layoutScaleX()), sy = float(shell::layoutScaleY());
    for (size_t count = 1; count <= 12; ++count)
      for (const menus::ButtonPlace& p : menus::homeButtonPlaces(count)) {
        const float bw = picture.width * 0.5f * p.scale * sx, bh = picture.height * 0.6f * p.scale * sy;
        others.push_back({p.at.x * sx - bw / 2, p.at.y * sy + float(i5Height) - bh / 2, bw, bh});
      }
    for (size_t i = 0; i < others.size(); ++i) EXPECT_TRUE(clearOf(words, others[i])) << "area " << i;
  }
}

TEST(WordsScreenHomeEntry, TheOtherAreasStayWhereTheyWereAndDoWhatTheyDid) {
  struct Area {
    const char* what;
    engine::Sprite* HomeScrean::*node;
    const char* scene;      // the scene it leads to, or none
    const char* hostCall;   // the host call it makes, or none
  };
  const Area areas[] = {
      {"capital", &HomeScrean::capitalButton, "LevelScreen", nullptr},
      {"small", &HomeScrean::smallButton, "LevelScreen", nullptr},
      {"number", &HomeScrean::numberButton, "LevelScreen", nullptr},
      {"more apps", &HomeScrean::moreAppsButton, nullptr, "com/social/Google/GoogleSocial.showMoregame"},
      {"parents", &HomeScrean::parentsButton, "ParentsGate", nullptr},
      {"child", &HomeScrean::childButton, "ChildPicker", nullptr},
      {"words", &HomeScrean::wordsButton, "WordsScreen", nullptr},
  };
  for (auto [w, h] : kClasses) {
    for (const Area& area : areas) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << " " << area.what);
      GameHarness game;
      launchWithTwoChildren(game, w, h);
      HomeScrean* home = game.screen<HomeScrean>();
      ASSERT_NE(home, nullptr);
      // Where the game has always put them (the layer's own frame).
      const auto places = menus::homeButtonPlaces(home->categoryButtons.size());
      for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(home->categoryButtons[i].button->getPosition().x, shell::designPoint(places[i].at.x, 0).x);
        EXPECT_EQ(home->categoryButtons[i].button->getPosition().y, shell::designPoint(0, places[i].at.y).y);
      }
      EXPECT_EQ(home->moreAppsButton->getPosition().x, shell::designPoint(140, 685).x);
      EXPECT_EQ(home->moreAppsButton->getPosition().y, shell::designPoint(140, 685).y);
      EXPECT_EQ(home->parentsButton->getPosition().x, shell::designPoint(984, 728).x);

      game.wait(0.6);
      game.clearEvents();
      game.tapNode(home->*area.node);
      game.wait(1.2);
      EXPECT_EQ(game.scenes(), area.scene ? std::vector<std::string>{area.scene} : std::vector<std::string>{});
      std::vector<std::string> calls = game.hostCalls();
      std::erase(calls, "com/social/Google/GoogleSocial.showAd");  // the pacing of the screen entered
      EXPECT_EQ(calls, area.hostCall ? std::vector<std::string>{area.hostCall} : std::vector<std::string>{});
    }
  }
}

TEST(WordsScreenHomeEntry, LeavesAsACategoryButtonDoes) {
  GameHarness game;
  game.launch(1024, 768);
  HomeScrean* home = game.screen<HomeScrean>();
  ASSERT_NE(home, nullptr);
  game.wait(0.6);
  game.clearEvents();
  const int category = WhichCatagory;
  game.tapNode(home->wordsButton);
  EXPECT_FALSE(home->isTouchEnabled());
  EXPECT_EQ(game.sounds(), std::vector<std::string>{"Other button.mp3"});
  EXPECT_EQ(home->moreAppsButton->numberOfRunningActions(), 1u) << "the pulse goes on";
  EXPECT_EQ(home->wordsButton->numberOfRunningActions(), 1u) << "the bounce";
  // A second tap in the half second before the change does nothing.
  game.wait(0.2);
  game.tapNode(home->capitalButton);
  EXPECT_EQ(WhichCatagory, category);
  EXPECT_EQ(game.sounds().size(), 1u);
  game.wait(0.35);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"WordsScreen"});
}

}  // namespace
