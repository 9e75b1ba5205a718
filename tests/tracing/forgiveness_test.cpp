// How forgiving the board is: the markers' size follows the child's setting, a shaky robot
// finger earns more stars with the easier board and fewer with the harder one, and the game's
// own level writes and plays exactly what a store that never chose one does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "board.h"
#include "shell/parent_settings.h"

namespace tracing_test {
namespace {

constexpr size_t kWander = 6;

const std::vector<GlyphStrokes>& strokesOfAll() {
  static const std::vector<GlyphStrokes> strokes = readStrokes();
  return strokes;
}

// The centre lines traced on the window by a finger that wanders off them by up to `jitter`
// pixels in x and y: a fresh offset every few points, the finger sliding from one to the next.
std::vector<std::vector<Point>> shaky(const GlyphStrokes& g, float jitter, unsigned seed) {
  const float sx = float(shell::layoutScaleX()), sy = float(shell::layoutScaleY());
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> shake(-jitter, jitter);
  std::vector<std::vector<Point>> out;
  for (const auto& stroke : g.strokes) {
    out.emplace_back();
    Point from{shake(random), shake(random)}, to{shake(random), shake(random)};
    for (size_t i = 0; i < stroke.size(); ++i) {
      const size_t step = i % kWander;
      if (step == 0 && i > 0) from = to, to = {shake(random), shake(random)};
      const float t = float(step) / float(kWander);
      const Point p = stroke[i] + kPaintOffset;
      out.back().push_back(Point{p.x * sx, p.y * sy} + from * (1 - t) + to * t);
    }
  }
  return out;
}

// The stars a trace earns at a level (-1: the glyph never finished), on a fresh store.
int starsFor(Board& b, const GlyphStrokes& g, const std::vector<std::vector<Point>>& strokes, shell::Forgiveness level) {
  engine::Director::shared().setStore(engine::MemoryStore::create());
  if (level != shell::Forgiveness::Game) shell::chooseForgiveness(b.store(), level);
  b.clearEvents();
  TracingScene* scene = enterFamily(b, g.family, g.glyph);
  for (const auto& stroke : strokes) {
    b.downDesign(stroke.front());
    for (Point p : stroke) b.moveDesign(p);
    b.upDesign(stroke.back());
  }
  if (!scene->drawingLocked()) return -1;
  b.wait(0.5);
  const std::string rating = b.store().getString(familyNamed(g.family).ratingKey(g.glyph - 1));
  return rating.empty() ? -1 : std::stoi(rating);
}

TEST(Forgiveness, MarkersAreSizedByTheChildsLevel) {
  Board b;
  const GlyphStrokes& a = strokesOfAll().front();
  std::vector<float> widths;
  for (const shell::ForgivenessInfo& level : shell::forgivenessLevels()) {
    engine::Director::shared().setStore(engine::MemoryStore::create());
    shell::chooseForgiveness(b.store(), level.level);
    EXPECT_EQ(shell::forgivenessInUse(b.store()).level, level.level);
    TracingScene* scene = enterFamily(b, a.family, a.glyph);
    widths.push_back(scene->getChildByTag(1)->boundingBox().size.width);
  }
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_FLOAT_EQ(widths[1] / widths[0], 1.5f);
  EXPECT_FLOAT_EQ(widths[2] / widths[0], 0.8f);
  // Anything else in the key reads as the game's own.
  b.store().setString(shell::kForgivenessKey, "lenient");
  EXPECT_EQ(shell::forgivenessInUse(b.store()).level, shell::Forgiveness::Game);
}

// A robot finger wandering up to 25 pixels off the line on the 480 x 320 class, where the
// markers are smallest on the window. Where the game's own board gives a trace fewer than
// three stars, the easier board gives most of them more and none fewer; the harder one takes
// stars away overall. (A larger marker can also be met early, out of its taught place, so not
// every trace gains.)
TEST(Forgiveness, AShakyFingerEarnsMoreStarsOnTheEasierBoard) {
  Board b(480, 320, true);
  int belowThree = 0, better = 0, worse = 0, toThree = 0, gameStars = 0, harderStars = 0;
  for (const auto& g : strokesOfAll()) {
    if (g.family != "capital" && g.family != "number") continue;
    SCOPED_TRACE(testing::Message() << g.family << " " << g.glyph);
    for (unsigned seed = 1; seed <= 2; ++seed) {
      const auto strokes = shaky(g, 25, seed);
      const int game = starsFor(b, g, strokes, shell::Forgiveness::Game);
      gameStars += std::max(game, 0);
      harderStars += std::max(starsFor(b, g, strokes, shell::Forgiveness::Harder), 0);
      if (game >= 3) continue;
      ++belowThree;
      const int easier = starsFor(b, g, strokes, shell::Forgiveness::Easier);
      better += easier > game;
      worse += easier < game;
      toThree += easier == 3;
      EXPECT_GE(easier, game) << "seed " << seed;
    }
  }
  EXPECT_GE(belowThree, 5);
  EXPECT_GE(better * 3, belowThree * 2) << better << " of " << belowThree;
  EXPECT_GT(toThree, 0);
  EXPECT_EQ(worse, 0);
  EXPECT_LT(harderStars, gameStars);
}

// The game's own level, chosen or never chosen, gives the same events and store writes: every
// marker, hit and rating as the game has always had them.
TEST(Forgiveness, TheGamesOwnLevelChangesNoEventOrWrite) {
  auto eventsOf = [](const GlyphStrokes& g, const std::vector<std::vector<Point>>& strokes, bool chosen) {
    Board b;  // a fresh process's worth of state: the ad pacing counts from the start again
    auto store = engine::MemoryStore::create();
    if (chosen) store->setString(shell::kForgivenessKey, "game");
    engine::Director::shared().setStore(std::move(store));
    b.clearEvents();
    enterFamily(b, g.family, g.glyph);
    for (const auto& stroke : strokes) {
      b.downDesign(stroke.front());
      for (Point p : stroke) b.moveDesign(p);
      b.upDesign(stroke.back());
    }
    b.wait(1.2);
    std::vector<std::string> out;
    for (const auto& e : b.events) {
      std::string line = e.kind;
      for (const auto& [k, v] : e.fields)
        if (!k.ends_with("_When") && !(e.kind == "store" && e.str("key").ends_with("_When")))
          line += " " + k + "=" + testing::PrintToString(v);
      out.push_back(line);
    }
    return out;
  };
  for (const auto& g : strokesOfAll()) {
    if (g.glyph > 2 || (g.family != "capital" && g.family != "small" && g.family != "number")) continue;
    SCOPED_TRACE(testing::Message() << g.family << " " << g.glyph);
    const auto strokes = shaky(g, 15, 3);
    EXPECT_EQ(eventsOf(g, strokes, true), eventsOf(g, strokes, false));
  }
}

}  // namespace
}  // namespace tracing_test
