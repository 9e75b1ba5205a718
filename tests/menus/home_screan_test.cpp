// The home screen: category buttons, badge, more-games button, greeting, back key, insets.
#include <gtest/gtest.h>

#include <algorithm>

#include "menus/home_screan.h"
#include "platform/scene/director.h"
#include "platform/scene/label.h"
#include "shell/device_profile.h"
#include "shell/game_globals.h"
#include "support/game_harness.h"

using game_test::GameHarness;

namespace {

constexpr const char* kTap = "Other button.mp3";
constexpr const char* kGreeting = "StartVocalMain.mp3";

size_t countOf(const std::vector<std::string>& list, const std::string& item) {
  return size_t(std::count(list.begin(), list.end(), item));
}

// The button is a pointer to member because the home screen does not exist yet when the cases are
// made. Each test applies it to the screen it has launched.
struct CategoryCase {
  const char* name;
  engine::Sprite* HomeScrean::*button;
  int category;
};

class HomeCategoryTest : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(HomeCategoryTest, FirstTapChoosesLaterTapsAreIgnored) {
  GameHarness game;
  game.launch();
  HomeScrean* home = game.screen<HomeScrean>();
  ASSERT_NE(home, nullptr);
  game.wait(0.6);  // past the greeting
  game.clearEvents();

  game.tapNode(home->*GetParam().button);
  EXPECT_EQ(WhichCatagory, GetParam().category);
  // Touch goes off with the first tap, which is why later taps have no effect.
  EXPECT_FALSE(home->isTouchEnabled());
  // The pulse of the more-games button goes on; the pressed button bounces.
  EXPECT_EQ(home->moreAppsButton->numberOfRunningActions(), 1u);
  EXPECT_EQ((home->*GetParam().button)->numberOfRunningActions(), 1u);

  // Every other button within the 0.5 s before the change does nothing.
  game.wait(0.2);
  // The list includes the button already pressed, so a second tap on it must be ignored as well.
  for (auto* other : {home->capitalButton, home->smallButton, home->numberButton, home->moreAppsButton})
    game.tapNode(other);
  EXPECT_EQ(WhichCatagory, GetParam().category);
  // A single tap sound shows that the ignored taps were silent too.
  EXPECT_EQ(game.sounds(), std::vector<std::string>{kTap});
  EXPECT_TRUE(game.scenes().empty());

  // Together with the 0.2 s above this makes 0.55 s, just past the 0.5 s delay.
  game.wait(0.35);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"LevelScreen"});
  // The long wait would reveal a second scene change started by one of the ignored taps.
  game.wait(2.0);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"LevelScreen"});
  EXPECT_EQ(countOf(game.hostCalls(), "com/social/Google/GoogleSocial.showMoregame"), 0u);
}

// The last argument names each test after its case, such as "capital". GoogleTest accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Buttons, HomeCategoryTest,
                         ::testing::Values(CategoryCase{"capital", &HomeScrean::capitalButton, 1},
                                           CategoryCase{"small", &HomeScrean::smallButton, 2},
                                           CategoryCase{"number", &HomeScrean::numberButton, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Home, MoreGamesCallsTheHostOncePerTapAndStaysUsable) {
  GameHarness game;
  game.launch();
  HomeScrean* home = game.screen<HomeScrean>();
  game.clearEvents();
  game.tapNode(home->moreAppsButton);
  game.wait(0.1);
  game.tapNode(home->moreAppsButton);
  // Unlike a category button, this one leaves touch on, so two taps 0.1 s apart give two host
  // calls, two log lines and two sounds.
  EXPECT_EQ(game.hostCalls(), (std::vector<std::string>{"com/social/Google/GoogleSocial.showMoregame",
                                                        "com/social/Google/GoogleSocial.showMoregame"}));
  EXPECT_EQ(countOf(game.logTexts(), "Android : showMoregame() failed find class"), 2u);
  EXPECT_EQ(countOf(game.sounds(), kTap), 2u);
  EXPECT_TRUE(home->isTouchEnabled());
  // No category has been tapped yet, so this is the value in place since the launch.
  EXPECT_EQ(WhichCatagory, 1);
  // Still usable: a category tap after it leaves.
  game.tapNode(home->numberButton);
  game.wait(0.6);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"LevelScreen"});
  EXPECT_EQ(WhichCatagory, 3);
}

TEST(Home, StarBadgeBouncesOnEveryTapAndChangesNothingElse) {
  // In the small portrait class the badge lies inside the window.
  GameHarness game;
  game.launch(640, 960);
  HomeScrean* home = game.screen<HomeScrean>();
  const float restX = home->starBadge->getScaleX();
  EXPECT_FLOAT_EQ(restX, float(0.26 * shell::layoutScaleX()));
  game.clearEvents();
  // Each bounce shrinks the badge from a factor of 0.26 to 0.16 in 0.2 s and is back at rest by
  // 0.45 s. A single running action after every tap, with the same rest scale at the end, shows
  // that bounces neither pile up nor drift.
  for (int i = 0; i < 3; ++i) {
    game.tapNode(home->starBadge);
    EXPECT_EQ(home->starBadge->numberOfRunningActions(), 1u);
    game.wait(0.2);
    EXPECT_NEAR(home->starBadge->getScaleX(), float(0.16 * shell::layoutScaleX()), 1e-3);
    game.wait(0.25);
    EXPECT_FLOAT_EQ(home->starBadge->getScaleX(), restX);
  }
  EXPECT_EQ(countOf(game.sounds(), kTap), 3u);
  EXPECT_TRUE(home->isTouchEnabled());
  EXPECT_TRUE(game.hostCalls().empty());
  // Twice the 0.5 s that a category tap takes to change scene, so a delayed change would show.
  game.wait(1.0);
  EXPECT_TRUE(game.scenes().empty());
}

TEST(Home, TouchThatBeginsOffTheButtonsSelectsNothing) {
  GameHarness game;
  game.launch();
  HomeScrean* home = game.screen<HomeScrean>();
  // Lets the greeting play before the events are cleared; it would otherwise break the check for
  // no sounds.
  game.wait(0.6);
  // The capital button would set 1, so starting from 2 makes a wrongly accepted touch visible.
  WhichCatagory = 2;
  game.clearEvents();
  const engine::Point empty{950, 400};
  // Guards the test itself: if a layout change put a button under this point, the test would no
  // longer start off the buttons.
  for (auto* node : {home->capitalButton, home->smallButton, home->numberButton, home->moreAppsButton})
    ASSERT_FALSE(GameHarness::worldRect(node).containsPoint(empty));
  // Only the place where the touch begins counts: sliding onto the capital button and lifting
  // there must not press it.
  game.downDesign(empty);
  game.moveDesign(GameHarness::worldCentre(home->capitalButton));
  game.upDesign(GameHarness::worldCentre(home->capitalButton));
  game.wait(1.0);
  EXPECT_EQ(WhichCatagory, 2);
  EXPECT_TRUE(game.sounds().empty());
  EXPECT_TRUE(game.scenes().empty());
  EXPECT_TRUE(home->isTouchEnabled());
  // The position is still tracked for a touch that selects nothing.
  EXPECT_EQ(home->touchPoint, GameHarness::worldCentre(home->capitalButton));
}

TEST(Home, BackKeyEndsTheApp) {
  GameHarness game;
  game.launch();
  game.clearEvents();
  game.back();
  EXPECT_TRUE(engine::Director::shared().hasEnded());
  // The exit event must come exactly once, and the key must end the app instead of changing scene.
  EXPECT_EQ(game.count("exit"), 1u);
  EXPECT_TRUE(game.hasLog("Back key pressed"));
  EXPECT_TRUE(game.scenes().empty());
}

TEST(Home, GreetingPlaysHalfASecondAfterEachEntry) {
  GameHarness game;
  game.launch();
  // The checks at 0.45 s and 0.55 s bracket the 0.5 s delay.
  game.wait(0.45);
  EXPECT_EQ(countOf(game.sounds(), kGreeting), 0u);
  game.wait(0.1);
  ASSERT_EQ(countOf(game.sounds(), kGreeting), 1u);

  // Home → level → home (back key): the new home screen greets again, 0.5 s after it starts.
  game.tapNode(game.screen<HomeScrean>()->capitalButton);
  game.wait(2.0);
  ASSERT_NE(game.screen<engine::Layer>(), nullptr);
  // Drops the first greeting and the way to the level screen, so what follows holds only the
  // return.
  game.clearEvents();
  game.back();
  game.wait(2.0);
  // The sizes are asserted before the first elements are read below, since an empty list would
  // make that access invalid.
  ASSERT_EQ(game.scenes(), std::vector<std::string>{"HomeScrean"});
  const auto greetings = game.ofKind("sound");
  ASSERT_EQ(greetings.size(), 1u);
  EXPECT_EQ(greetings[0]->str("file"), kGreeting);
  // Measured from the scene event to the sound. The tolerance is one and a half frames at 60
  // frames a second, 0.025 s.
  EXPECT_NEAR(greetings[0]->t - game.ofKind("scene")[0]->t, 0.5, 1.5 / 60);
}

// "More" and "Apps" sit on the more-games button, which is scaled for the class already: in the
// button's own frame they are as big, and where, on every class as on the 1024 x 768 one.
TEST(Home, MoreAppsLabelsKeepTheirSizeOnTheirButtonOnEveryClass) {
  // Starts a new game for each window size and returns the boxes by value, because the nodes do
  // not outlive the game.
  auto labelBoxes = [](int w, int h) {
    GameHarness game;
    game.launch(w, h);
    std::vector<engine::Rect> boxes;
    for (const auto& child : game.screen<HomeScrean>()->moreAppsButton->getChildren())
      if (auto* label = dynamic_cast<engine::Label*>(child.get())) boxes.push_back(label->boundingBox());
    return boxes;
  };
  const std::vector<engine::Rect> reference = labelBoxes(1280, 720);
  ASSERT_EQ(reference.size(), 2u);
  // Empty labels would have equal boxes on every class and pass for nothing.
  ASSERT_GT(reference[0].size.height, 0.f);
  for (auto [w, h] : {std::pair{960, 640}, {480, 320}, {1136, 640}, {640, 960}, {640, 1136}, {720, 1280}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    const std::vector<engine::Rect> boxes = labelBoxes(w, h);
    // The loop indexes both lists with one counter, so they must be equally long.
    ASSERT_EQ(boxes.size(), reference.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_NEAR(boxes[i].size.width, reference[i].size.width, 0.01f);
      EXPECT_NEAR(boxes[i].size.height, reference[i].size.height, 0.01f);
      EXPECT_NEAR(boxes[i].origin.x, reference[i].origin.x, 0.01f);
      EXPECT_NEAR(boxes[i].origin.y, reference[i].origin.y, 0.01f);
    }
  }
}

// Expected positions for one window size. At 640 x 1136 the layer moves up by 44 and the badge
// lies at 935 * 0.46875 + 44, about 482.3, which puts it at about 526.3 on screen. At 1136 x 640
// the background is stretched by 1.19 too, but there is no inset.
struct InsetCase {
  int w, h;
  float layerY;
  double backgroundY;  // design scale-y of the background
  float badgeY;        // the badge's y in the layer
};

class HomeInsetTest : public ::testing::TestWithParam<InsetCase> {};

TEST_P(HomeInsetTest, LayerBadgeAndBackgroundFollowTheInset) {
  const InsetCase c = GetParam();
  GameHarness game;
  game.launch(c.w, c.h);
  HomeScrean* home = game.screen<HomeScrean>();
  EXPECT_FLOAT_EQ(home->getPositionY(), c.layerY);
  // The table holds the scale in design terms, so the class's vertical layout scale is applied
  // here.
  EXPECT_FLOAT_EQ(home->backgroundSprite->getScaleY(), float(c.backgroundY * shell::layoutScaleY()));
  EXPECT_NEAR(home->starBadge->getPositionY(), c.badgeY, 1e-3);
  // On screen the badge moves by the inset twice: once with the layer, once on its own.
  EXPECT_NEAR(GameHarness::worldCentre(home->starBadge).y, c.layerY + c.badgeY, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Classes, HomeInsetTest,
                         ::testing::Values(InsetCase{640, 960, 0, 1.0, 935 * 0.46875f},
                                           InsetCase{640, 1136, 44, 1.19, 935 * 0.46875f + 44},
                                           InsetCase{1136, 640, 0, 1.19, 935 * 0.4166667f},
                                           InsetCase{1280, 720, 0, 1.0, 935}));

}  // namespace
