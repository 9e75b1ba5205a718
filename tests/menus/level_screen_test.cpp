// The level screen: locks and stars from the store, tap versus drag, the scrolling grids, the
// back button and back key, and taps outside the scroll window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "menus/home_screan.h"
#include "menus/level_screen.h"
#include "platform/scene/director.h"
#include "platform/scene/label.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include <cmath>
#include <cstdio>
#include "shell/device_profile.h"
#include "shell/game_globals.h"
#include "support/game_harness.h"
#include "support/small_file_system.h"

using game_test::GameHarness;

namespace {

constexpr const char* kLevelTap = "Other button.mp3";

// Launches, lets `prepare` edit the store, taps the category's home button and waits until the
// level screen has faded in and its grid has finished its entry scroll.
LevelScreen* enterLevel(GameHarness& game, int category, int w = 1280, int h = 720,
                        const std::function<void(engine::KeyValueStore&)>& prepare = {}) {
  game.launch(w, h);
  if (prepare) prepare(game.store());
  HomeScrean* home = game.screen<HomeScrean>();
  engine::Sprite* button = category == 1 ? home->capitalButton : category == 2 ? home->smallButton : home->numberButton;
  game.tapNode(button);
  game.wait(1.6);
  game.clearEvents();
  return game.screen<LevelScreen>();
}

engine::Sprite* cell(LevelScreen* level, int tag) {
  return static_cast<engine::Sprite*>(level->gridLayer->getChildByTag(tag));
}

// A cell's stars as text: '*' filled, '.' empty.
std::string starsOf(LevelScreen* level, int tag) {
  auto& cache = engine::Director::shared().textureCache();
  engine::Texture* filled = cache.addImage("StarFill_3.png");
  engine::Texture* empty = cache.addImage("Star_1.png");
  std::string out;
  for (int k = 2; k <= 4; ++k) {
    auto* star = static_cast<engine::Sprite*>(cell(level, tag)->getChildren()[k].get());
    out += star->getTexture() == filled ? '*' : star->getTexture() == empty ? '.' : '?';
  }
  return out;
}

bool isLocked(LevelScreen* level, int tag) { return cell(level, tag)->getChildren()[5]->isVisible(); }

// The part of a cell that shows through the scroll window, if any.
bool showsInWindow(LevelScreen* level, int tag) {
  return level->scrollView->viewRectInWorld().containsPoint(GameHarness::worldCentre(cell(level, tag)));
}

struct LevelCategoryCase {
  int category;
  int cells;
  const char* tracingScene;
};

class LevelCategoryTest : public ::testing::TestWithParam<LevelCategoryCase> {};

TEST_P(LevelCategoryTest, FreshStoreOpensOnlyTheFirstCell) {
  const LevelCategoryCase c = GetParam();
  GameHarness game;
  LevelScreen* level = enterLevel(game, c.category);
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->gridLayer->getChildren().size(), size_t(c.cells));

  int lockedTapped = 0;
  for (int t = c.cells; t >= 2; --t) {
    EXPECT_TRUE(cell(level, t)->getChildren()[5]->isVisible()) << "lock of cell " << t;
    if (!showsInWindow(level, t)) continue;
    game.tapNode(cell(level, t));
    ++lockedTapped;
  }
  EXPECT_GE(lockedTapped, 10);
  EXPECT_TRUE(game.sounds().empty());
  EXPECT_TRUE(level->isTouchEnabled());

  EXPECT_FALSE(cell(level, 1)->getChildren()[5]->isVisible());
  game.tapNode(cell(level, 1));
  EXPECT_EQ(game.sounds(), std::vector<std::string>{kLevelTap});
  EXPECT_EQ(alphabetCNT, 1);
  EXPECT_FALSE(level->isTouchEnabled());
  game.wait(0.45);
  EXPECT_TRUE(game.scenes().empty());
  game.wait(0.1);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{c.tracingScene});
}

INSTANTIATE_TEST_SUITE_P(Categories, LevelCategoryTest,
                         ::testing::Values(LevelCategoryCase{1, 26, "DrawCapitalA"}, LevelCategoryCase{2, 26, "DrawSmallA"},
                                           LevelCategoryCase{3, 11, "Draw1"}));

TEST(Level, CellsShowTheirLabelsStarsAndLocksFromTheStore) {
  GameHarness game;
  LevelScreen* level = enterLevel(game, 1, 1280, 720, [](engine::KeyValueStore& s) {
    s.setString("StarRating_CapitalLetter_0", "2");
    s.setString("StarRating_CapitalLetter_1", "3");
    s.setString("StarRating_CapitalLetter_2", "1");
    s.setString("StarRating_CapitalLetter_3", "7");
    s.setString("CapitalLetter_Lock_1", "1");
    s.setString("CapitalLetter_Lock_2", "yes");
    s.flush();
  });
  auto stars = [&](int tag) { return starsOf(level, tag); };
  EXPECT_EQ(stars(1), "**.");
  EXPECT_EQ(stars(2), "***");
  EXPECT_EQ(stars(3), "*..");
  EXPECT_EQ(stars(4), "...");  // an unknown rating leaves the stars as built
  EXPECT_EQ(stars(5), "...");
  EXPECT_FALSE(cell(level, 2)->getChildren()[5]->isVisible());
  EXPECT_TRUE(cell(level, 3)->getChildren()[5]->isVisible());  // "yes" is locked

  auto label = [&](int tag) {
    return static_cast<engine::Label*>(cell(level, tag)->getChildren()[0].get())->getString();
  };
  EXPECT_EQ(label(1), "A");
  EXPECT_EQ(label(26), "Z");

  // Cell 2 (index 1) is unlocked and opens; the chosen glyph is its tag, and later taps are ignored.
  game.tapNode(cell(level, 2));
  game.tapNode(cell(level, 1));
  EXPECT_EQ(alphabetCNT, 2);
  EXPECT_EQ(game.sounds(), std::vector<std::string>{kLevelTap});
  game.wait(0.6);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"DrawCapitalA"});
  EXPECT_EQ(alphabetCNT, 2);
}

// A store on a full disk: the grid still shows what was earned, what the session writes is
// kept in memory, and with space freed the next launch shows the saved progress.
TEST(Level, AFullDiskStillShowsTheStarsAndLocks) {
  char pattern[] = "/tmp/level-full-disk-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  {
    test_support::SmallFileSystem disk(dir / "disk", "512k");
    if (!disk.unavailable().empty()) {
      std::filesystem::remove_all(dir);
      GTEST_SKIP() << "no small file system to fill: " << disk.unavailable();
    }
    const auto path = disk.path() / "progress.db";
    {
      GameHarness first(engine::SqliteStore::open(path));
      first.launch();
      first.store().setString("StarRating_NumberLetter_0", "3");
      first.store().flush();
      first.store().setString("NumberLetter_Lock_1", "1");
      first.store().flush();
      engine::Director::shared().setStore(engine::MemoryStore::create());  // closes the file
    }
    disk.fill();
    std::vector<std::string> openLog;
    engine::setTraceSink([&](std::string_view kind, const engine::TraceFields& fields) {
      for (const auto& [name, value] : fields)
        if (kind == "log" && name == "text") openLog.push_back(std::get<std::string>(value));
    });
    auto store = engine::SqliteStore::open(path);
    engine::setTraceSink({});
    ASSERT_FALSE(openLog.empty());
    EXPECT_NE(openLog.back().find("kept in memory"), std::string::npos) << openLog.back();
    {
      GameHarness game(std::move(store));
      LevelScreen* level = enterLevel(game, 3);
      ASSERT_NE(level, nullptr);
      EXPECT_EQ(starsOf(level, 1), "***");
      EXPECT_FALSE(isLocked(level, 2));
      EXPECT_TRUE(isLocked(level, 3));
      game.tapNode(cell(level, 2));
      game.wait(1.6);
      EXPECT_EQ(game.scenes(), std::vector<std::string>{"Draw1"});
      game.store().setString("NumberLetter_Lock_2", "1");
      game.store().flush();
      EXPECT_EQ(game.store().getString("NumberLetter_Lock_2"), "1");
      engine::Director::shared().setStore(engine::MemoryStore::create());
    }
    disk.free();
    auto next = engine::SqliteStore::open(path);
    EXPECT_EQ(next->getString("StarRating_NumberLetter_0"), "3");
    EXPECT_EQ(next->getString("NumberLetter_Lock_1"), "1");
    EXPECT_EQ(next->getString("NumberLetter_Lock_2"), "0");
  }
  std::filesystem::remove_all(dir);
}

TEST(Level, EnteringResetsTheGlyphAndSmallAndNumberLabels) {
  GameHarness game;
  game.launch();
  alphabetCNT = 9;
  LevelScreen* small = nullptr;
  game.tapNode(game.screen<HomeScrean>()->smallButton);
  game.wait(1.6);
  small = game.screen<LevelScreen>();
  EXPECT_EQ(alphabetCNT, 1);
  EXPECT_EQ(static_cast<engine::Label*>(cell(small, 26)->getChildren()[0].get())->getString(), "z");

  GameHarness numbers;
  LevelScreen* level = enterLevel(numbers, 3);
  EXPECT_EQ(static_cast<engine::Label*>(cell(level, 11)->getChildren()[0].get())->getString(), "10");
  EXPECT_EQ(static_cast<engine::Label*>(cell(level, 1)->getChildren()[0].get())->getString(), "0");
}

TEST(Level, MovesOfFifteenUnitsOrMoreAreDragsAndOpenNothing) {
  struct Case {
    float dx, dy;
    bool opens;
  };
  for (const Case c : {Case{0, 0, true}, Case{14.9f, 0, true}, Case{10, 11, true}, Case{15, 0, false},
                       Case{0, -15, false}, Case{11, 11, false}, Case{80, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "move " << c.dx << ", " << c.dy);
    GameHarness game;
    LevelScreen* level = enterLevel(game, 3);  // the number grid does not scroll
    const engine::Point start = GameHarness::worldCentre(cell(level, 1));
    const engine::Point end{start.x + c.dx, start.y + c.dy};
    game.downDesign(start);
    game.moveDesign(end);
    game.upDesign(end);
    EXPECT_EQ(game.sounds().empty(), !c.opens);
    EXPECT_EQ(level->isTouchEnabled(), !c.opens);
    // The distance is logged with six decimals.
    const double d = std::sqrt(c.dx * c.dx + c.dy * c.dy);
    bool logged = false;
    for (const auto& text : game.logTexts()) {
      char* end = nullptr;
      const double v = std::strtod(text.c_str(), &end);
      const auto dot = text.find('.');
      logged |= *end == '\0' && dot != std::string::npos && text.size() - dot == 7 && std::fabs(v - d) < 1e-3;
    }
    EXPECT_TRUE(logged) << d;
    game.wait(0.6);
    EXPECT_EQ(game.scenes().size(), c.opens ? 1u : 0u);
  }
}

TEST(Level, LetterGridScrollsToItsTopRowsOnEntry) {
  struct Case {
    int w, h;
    float target;
  };
  for (const Case c : {Case{1280, 720, 40 - 768.f}, Case{960, 640, 40 * 0.4166667f - 320.f}}) {
    SCOPED_TRACE(c.w);
    GameHarness game;
    game.launch(c.w, c.h);
    game.clearEvents();
    game.tapNode(game.screen<HomeScrean>()->capitalButton);
    while (game.scenes().empty()) game.frame();
    LevelScreen* level = game.screen<LevelScreen>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->scrollView->getContentOffset(), (engine::Point{0, 0}));
    game.wait(0.5);
    EXPECT_LT(level->scrollView->getContentOffset().y, 0.f);
    EXPECT_GT(level->scrollView->getContentOffset().y, c.target);
    game.wait(0.55);
    EXPECT_NEAR(level->scrollView->getContentOffset().y, c.target, 1e-3);
    EXPECT_EQ(level->scrollView->getContentOffset().x, 0.f);
  }
}

TEST(Level, NumberGridCannotScrollLetterGridDragsWithoutOpening) {
  GameHarness game;
  LevelScreen* numbers = enterLevel(game, 3);
  EXPECT_EQ(numbers->scrollView->minContainerOffset(), (engine::Point{0, 0}));
  const engine::Point p = GameHarness::worldCentre(cell(numbers, 6));
  game.downDesign(p);
  for (int i = 1; i <= 10; ++i) game.moveDesign({p.x, p.y + 20.f * i});
  game.upDesign({p.x, p.y + 200});
  EXPECT_EQ(numbers->scrollView->getContentOffset(), (engine::Point{0, 0}));

  GameHarness letters;
  LevelScreen* level = enterLevel(letters, 1);
  const float before = level->scrollView->getContentOffset().y;
  const engine::Point q = GameHarness::worldCentre(cell(level, 1));
  letters.downDesign(q);
  for (int i = 1; i <= 10; ++i) letters.moveDesign({q.x, q.y + 20.f * i});
  letters.upDesign({q.x, q.y + 200});
  EXPECT_NEAR(level->scrollView->getContentOffset().y, before + 200, 1e-3);
  EXPECT_TRUE(letters.sounds().empty());
  EXPECT_TRUE(level->isTouchEnabled());
}

TEST(Level, BackButtonIsOneShot) {
  GameHarness game;
  LevelScreen* level = enterLevel(game, 1);
  game.tapNode(level->backButton);
  EXPECT_FALSE(level->isTouchEnabled());
  EXPECT_EQ(level->backButton->numberOfRunningActions(), 1u);
  game.wait(0.2);
  game.tapNode(level->backButton);
  game.tapNode(cell(level, 1));
  EXPECT_EQ(game.sounds(), std::vector<std::string>{kLevelTap});
  EXPECT_EQ(alphabetCNT, 1);
  game.wait(0.25);
  EXPECT_TRUE(game.scenes().empty());
  game.wait(0.1);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"HomeScrean"});
  game.wait(2.0);
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"HomeScrean"});
}

TEST(Level, BackKeyLeavesAtOnce) {
  GameHarness game;
  enterLevel(game, 2);
  game.back();
  EXPECT_TRUE(game.hasLog("Back key pressed"));
  game.frame();
  EXPECT_EQ(game.scenes(), std::vector<std::string>{"HomeScrean"});
  EXPECT_TRUE(engine::Director::shared().isInTransition());
  EXPECT_TRUE(game.sounds().empty());
}

TEST(Level, CellsOpenOnlyWhereTheyShowInTheScrollWindow) {
  GameHarness game;
  LevelScreen* level = enterLevel(game, 1, 1280, 720, [](engine::KeyValueStore& s) {
    s.setString("CapitalLetter_Lock_12", "1");  // M, the first cell of the fourth row
    s.flush();
  });
  const engine::Rect window = level->scrollView->viewRectInWorld();

  // At the entry offset the fourth row straddles the window's lower edge.
  const engine::Rect m = GameHarness::worldRect(cell(level, 13));
  ASSERT_LT(m.minY(), window.minY());
  ASSERT_GT(m.maxY(), window.minY());
  const float x = GameHarness::worldCentre(cell(level, 13)).x;
  game.tapDesign({x, (std::max(m.minY(), 0.f) + window.minY()) / 2});  // in the band below
  EXPECT_TRUE(game.sounds().empty());
  EXPECT_TRUE(level->isTouchEnabled());

  // Scrolled so that the first row straddles the upper edge.
  level->scrollView->setContentOffset({0, -600});
  const engine::Rect a = GameHarness::worldRect(cell(level, 1));
  ASSERT_LT(a.minY(), window.maxY());
  ASSERT_GT(a.maxY(), window.maxY());
  const float ax = GameHarness::worldCentre(cell(level, 1)).x;
  game.tapDesign({ax, (window.maxY() + std::min(a.maxY(), 768.f)) / 2});  // in the band above
  EXPECT_TRUE(game.sounds().empty());
  EXPECT_TRUE(level->isTouchEnabled());

  // The part inside the window answers.
  game.tapDesign({ax, (a.minY() + window.maxY()) / 2});
  EXPECT_EQ(game.sounds(), std::vector<std::string>{kLevelTap});
  EXPECT_EQ(alphabetCNT, 1);
}

TEST(Level, InsetRaisesTheLayerAndTheBackButtonTwice) {
  GameHarness game;
  LevelScreen* level = enterLevel(game, 1, 640, 1136);
  const double sy = shell::layoutScaleY();
  EXPECT_FLOAT_EQ(level->getPositionY(), 44.f);
  EXPECT_NEAR(GameHarness::worldCentre(level->backButton).y, 720 * sy + 88, 1e-3);
  EXPECT_NEAR(level->scrollView->viewRectInWorld().minY(), 60 * sy + 44, 1e-3);
  EXPECT_FLOAT_EQ(level->backgroundSprite->getScaleY(), float(1.19 * sy));

  GameHarness plain;
  LevelScreen* flat = enterLevel(plain, 1, 640, 960);
  EXPECT_FLOAT_EQ(flat->getPositionY(), 0.f);
  EXPECT_NEAR(GameHarness::worldCentre(flat->backButton).y, 720 * sy, 1e-3);
}

}  // namespace

// Every cell of both grids can be brought into the window on every landscape class: the rows
// lie inside the grid, and the scroll range reaches the lowest one.
TEST(Level, EveryCellCanBeScrolledIntoTheWindowOnEverySize) {
  for (const auto& [w, h] : {std::pair{1280, 720}, {960, 640}, {1136, 640}}) {
    for (int category : {1, 3}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " category " + std::to_string(category));
      GameHarness game;
      LevelScreen* level = enterLevel(game, category, w, h);
      ASSERT_NE(level, nullptr);
      const engine::Size content = level->gridLayer->getContentSize();
      const engine::Rect window = level->scrollView->viewRectInWorld();
      const float lowest = level->scrollView->minContainerOffset().y;
      for (const auto& child : level->gridLayer->getChildren()) {
        const engine::Point p = child->getPosition();  // in the grid
        EXPECT_GE(p.y, 0.f) << "cell " << child->getTag();
        EXPECT_LE(p.y, content.height) << "cell " << child->getTag();
        // Some offset in [lowest, 0] puts the cell's centre inside the window.
        const float yAtTop = window.minY() + p.y;            // offset 0
        const float yAtBottom = window.minY() + p.y + lowest;  // lowest offset
        EXPECT_TRUE(yAtBottom <= window.maxY() && yAtTop >= window.minY()) << "cell " << child->getTag();
      }
      // Once the entry scroll is over, no cell covers the back button.
      const engine::Rect back = level->backButton->boundingBox();
      for (const auto& child : level->gridLayer->getChildren()) {
        const engine::Rect box = GameHarness::worldRect(child.get());
        const bool overlaps = box.minX() < back.maxX() && box.maxX() > back.minX() &&
                              std::min(box.maxY(), window.maxY()) > back.minY() && box.minY() < back.maxY();
        EXPECT_FALSE(overlaps) << "cell " << child->getTag();
      }
    }
  }
}
