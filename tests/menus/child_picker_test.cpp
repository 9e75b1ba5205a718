// Choosing who plays: the picker of the children's pictures (only with two or more children),
// the home screen's child button back to it, and what each leaves in the store.
#include <gtest/gtest.h>

#include "host/interstitial_pacing.h"
#include "menus/child_picker.h"
#include "menus/home_screan.h"
#include "platform/scene/director.h"
#include "shell/children.h"
#include "shell/device_profile.h"
#include "shell/game_globals.h"
#include "support/game_harness.h"

using game_test::GameHarness;

namespace {

bool overlapFree(const engine::Rect& a, const engine::Rect& b) {
  return a.maxX() <= b.minX() || b.maxX() <= a.minX() || a.maxY() <= b.minY() || b.maxY() <= a.minY();
}

// A store with these children (the first one renamed), for the next launch.
std::unique_ptr<engine::KeyValueStore> storeWith(const std::vector<std::string>& names) {
  GameHarness setUp;
  setUp.launch();
  shell::renameChild(setUp.store(), 1, names[0]);
  for (size_t i = 1; i < names.size(); ++i) EXPECT_TRUE(shell::addChild(setUp.store(), names[i]).child) << names[i];
  auto copy = engine::MemoryStore::create();
  for (const auto& [key, value] : setUp.store().all()) copy->setString(key, value);
  copy->flush();
  return copy;
}

// Choosing who plays is not one of the paced screens: the home screen after it is paced as a
// launch's first screen, and going back to the picker counts for nothing.
TEST(ChildPicker, IsNotPacedForAds) {
  GameHarness game(storeWith({"Ann", "Ben"}));
  game.launch();
  game.wait(0.6);
  ASSERT_EQ(game.scenes(), (std::vector<std::string>{"ChildPicker"}));
  EXPECT_EQ(InterstitialAd, 0);
  game.tapNode(game.screen<ChildPicker>()->cards[0].picture);
  game.wait(1.8);
  ASSERT_EQ(game.scenes().back(), "HomeScrean");
  EXPECT_EQ(InterstitialAd, 1);
  game.tapNode(game.screen<HomeScrean>()->childButton);
  game.wait(1.8);
  ASSERT_EQ(game.scenes().back(), "ChildPicker");
  EXPECT_EQ(InterstitialAd, 1);
}

TEST(ChildPicker, OneChildStartsHomeWithNoChildButton) {
  GameHarness game;
  game.launch();
  EXPECT_EQ(game.scenes(), (std::vector<std::string>{"HomeScrean"}));
  EXPECT_EQ(game.screen<HomeScrean>()->childButton, nullptr);
}

TEST(ChildPicker, TwoChildrenStartOnTheirPicturesAndATapPicksWhoPlays) {
  GameHarness game(storeWith({"Ann", "Ben"}));
  game.launch();
  game.wait(0.6);
  ASSERT_EQ(game.scenes(), (std::vector<std::string>{"ChildPicker"}));
  auto* picker = game.screen<ChildPicker>();
  ASSERT_EQ(picker->cards.size(), 2u);
  EXPECT_EQ(picker->cards[0].name->getString(), "Ann");
  EXPECT_EQ(picker->cards[1].name->getString(), "Ben");
  EXPECT_TRUE(game.sounds().empty()) << "no voice for a name the game has no line for";
  ASSERT_NE(picker->lastChosenGlow, nullptr);
  EXPECT_EQ(picker->lastChosenGlow->getPosition(), picker->cards[0].picture->getPosition());

  game.clearEvents();
  game.tapNode(picker->cards[1].picture);
  game.tapNode(picker->cards[0].picture);  // touch is off once a child is picked
  game.wait(1.8);
  EXPECT_EQ(game.scenes(), (std::vector<std::string>{"HomeScrean"}));
  EXPECT_EQ(shell::currentChild(game.store()).name, "Ben");
  EXPECT_EQ(game.storeWrites(), (std::vector<std::pair<std::string, std::string>>{{"Children_Current", "2"}}));
  EXPECT_EQ(game.sounds(), (std::vector<std::string>{"Other button.mp3", "StartVocalMain.mp3"}));

  // The home screen's child button shows Ben and goes back to the pictures.
  auto* home = game.screen<HomeScrean>();
  ASSERT_NE(home->childButton, nullptr);
  EXPECT_EQ(home->childButton->getTexture(),
            engine::Director::shared().textureCache().addImage(shell::childPictureFile(shell::childPictures()[1])));
  game.tapNode(home->childButton);
  game.wait(1.0);
  EXPECT_EQ(game.scenes().back(), "ChildPicker");
  picker = game.screen<ChildPicker>();
  EXPECT_EQ(picker->lastChosenGlow->getPosition(), picker->cards[1].picture->getPosition());

  // The back key on the pictures ends the app, as on the home screen.
  game.back();
  EXPECT_TRUE(engine::Director::shared().hasEnded());
}

TEST(ChildPicker, TheHostsChildStartsHomeAsThatChild) {
  GameHarness game(storeWith({"Ann", "Ben"}));
  shell::GameSettings settings;
  settings.child = "Ann";
  game.launch(1280, 720, settings);
  EXPECT_EQ(game.scenes(), (std::vector<std::string>{"HomeScrean"}));
  EXPECT_EQ(shell::currentChild(game.store()).name, "Ann");
}

// Twelve children fit the frame on every class, none over another; the child button sits in
// a corner no other touch area of the home screen uses.
TEST(ChildPicker, TwelveChildrenAndTheChildButtonFitEveryClass) {
  std::vector<std::string> names{"Alexandra Maria Ivanova"};
  for (int i = 2; i <= shell::kMostChildren; ++i) names.push_back("Child number " + std::to_string(i));
  const auto twelve = storeWith(names);
  for (auto [w, h] : {std::pair{1024, 768}, {960, 640}, {1136, 640}, {768, 1024}, {640, 1136}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    auto copy = engine::MemoryStore::create();
    for (const auto& [key, value] : twelve->all()) copy->setString(key, value);
    GameHarness game(std::move(copy));
    game.launch(w, h);
    auto* picker = game.screen<ChildPicker>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->cards.size(), 12u);
    const engine::Size frame{float(1024 * shell::layoutScaleX()), float(768 * shell::layoutScaleY() + i5Height)};
    std::vector<engine::Rect> boxes;
    for (const auto& card : picker->cards)
      for (const engine::Node* node : {(const engine::Node*)card.picture, (const engine::Node*)card.name}) {
        const engine::Rect r = GameHarness::worldRect(node);
        EXPECT_GE(r.minX(), 0);
        EXPECT_GE(r.minY(), 0);
        EXPECT_LE(r.maxX(), frame.width + 1);
        EXPECT_LE(r.maxY(), frame.height + 1);
        for (const engine::Rect& other : boxes) EXPECT_TRUE(overlapFree(r, other)) << card.child.name;
        boxes.push_back(r);
      }

    game.tapNode(picker->cards[11].picture);
    game.wait(1.8);
    auto* home = game.screen<HomeScrean>();
    ASSERT_NE(home, nullptr);
    ASSERT_NE(home->childButton, nullptr);
    const engine::Rect corner = GameHarness::worldRect(home->childButton);
    EXPECT_GE(corner.minX(), frame.width * 0.85f);
    EXPECT_LE(corner.maxX(), frame.width + 1);
    EXPECT_GE(corner.minY(), 0);
    EXPECT_LE(corner.maxY(), frame.height * 0.2f + float(i5Height));  // the whole layer moves up by the inset
    for (const engine::Node* other : {(const engine::Node*)home->starBadge, (const engine::Node*)home->moreAppsButton,
                                      (const engine::Node*)home->parentsButton})
      EXPECT_TRUE(overlapFree(GameHarness::worldRect(other), corner));
    for (const auto& button : home->categoryButtons) EXPECT_TRUE(overlapFree(GameHarness::worldRect(button.button), corner));
  }
}

}  // namespace
