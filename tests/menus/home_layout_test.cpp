// The home screen's category buttons, laid out from the list the screen offers: the game's
// three places for three, and longer lists (a family added later) inside the window on the
// large and the small class, clear of each other and of the more-games and parents' buttons.
#include <gtest/gtest.h>

#include "menus/home_layout.h"
#include "menus/home_screan.h"
#include "shell/device_profile.h"
#include "shell/family.h"
#include "support/game_harness.h"

using game_test::GameHarness;

namespace {

bool apart(const engine::Rect& a, const engine::Rect& b) {
  return a.maxX() <= b.minX() || b.maxX() <= a.minX() || a.maxY() <= b.minY() || b.maxY() <= a.minY();
}

TEST(HomeLayout, ThreeButtonsStandWhereTheyAlwaysHave) {
  const auto places = menus::homeButtonPlaces(3);
  ASSERT_EQ(places.size(), 3u);
  const engine::Point expected[] = {{512, 534}, {262, 234}, {762, 234}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(places[i].at.x, expected[i].x);
    EXPECT_EQ(places[i].at.y, expected[i].y);
    EXPECT_EQ(places[i].scale, 1.0f);
  }
  // The screen puts the families it offers where the layout says.
  GameHarness game;
  game.launch(1024, 768);
  const HomeScrean* home = game.screen<HomeScrean>();
  const auto offered = menus::homeButtonPlaces(shell::familiesOffered("print").size());
  ASSERT_EQ(home->categoryButtons.size(), offered.size());
  for (size_t i = 0; i < offered.size(); ++i) {
    EXPECT_EQ(home->categoryButtons[i].button->getPosition().x, offered[i].at.x);
    EXPECT_EQ(home->categoryButtons[i].button->getPosition().y, offered[i].at.y);
  }
}

TEST(HomeLayout, LongerListsFitTheWindowOnTheLargeAndSmallClasses) {
  const size_t offered = shell::familiesOffered("print").size();
  for (auto [w, h] : {std::pair{1024, 768}, {480, 320}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    GameHarness game;
    game.launch(w, h);
    const HomeScrean* home = game.screen<HomeScrean>();
    // The more-games button at its largest (the pulse starts there) and the parents' button.
    const engine::Rect others[] = {GameHarness::worldRect(home->moreAppsButton),
                                   GameHarness::worldRect(home->parentsButton)};
    const engine::Size picture = home->capitalButton->getContentSize();
    const float sx = float(shell::layoutScaleX()), sy = float(shell::layoutScaleY());
    for (size_t count = offered + 1; count <= offered + 9; ++count) {
      SCOPED_TRACE(count);
      std::vector<engine::Rect> boxes;
      for (const menus::ButtonPlace& p : menus::homeButtonPlaces(count)) {
        const float bw = picture.width * 0.5f * p.scale * sx, bh = picture.height * 0.6f * p.scale * sy;
        boxes.push_back({p.at.x * sx - bw / 2, p.at.y * sy + float(i5Height) - bh / 2, bw, bh});
      }
      ASSERT_EQ(boxes.size(), count);
      for (size_t i = 0; i < count; ++i) {
        EXPECT_GE(boxes[i].minX(), 0);
        EXPECT_GE(boxes[i].minY(), 0);
        EXPECT_LE(boxes[i].maxX(), float(w));
        EXPECT_LE(boxes[i].maxY(), float(h));
        for (const engine::Rect& other : others) EXPECT_TRUE(apart(boxes[i], other)) << "button " << i;
        for (size_t j = i + 1; j < count; ++j) EXPECT_TRUE(apart(boxes[i], boxes[j])) << i << " and " << j;
      }
      // In two rows the first three still cover their old places, so a hand that knows them
      // finds them.
      const auto three = menus::homeButtonPlaces(3);
      for (size_t i = 0; i < 3 && count <= 6; ++i)
        EXPECT_TRUE(boxes[i].containsPoint({three[i].at.x * sx, three[i].at.y * sy})) << i;
    }
  }
}

}  // namespace
