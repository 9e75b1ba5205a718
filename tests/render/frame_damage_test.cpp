// Where a frame differs from the last drawn one, and what a back buffer of some age misses.
#include "platform/render/frame_damage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quad_helpers.h"

namespace engine {
namespace {

using testing::rectQuad;

using testing::kNormal;
// Two pixels a point.
const PixelGrid kGrid{200, 100, {100, 50}};

FrameQuad at(float x, float y, TextureId texture = 1) { return {texture, kNormal, rectQuad(x, y, 10, 10)}; }

bool same(const std::optional<PixelBox>& got, const std::optional<PixelBox>& want) {
  if (!got || !want) return got.has_value() == want.has_value();
  if (got->empty() && want->empty()) return true;
  return got->x0 == want->x0 && got->y0 == want->y0 && got->x1 == want->x1 && got->y1 == want->y1;
}

TEST(FrameDamage, OnlyTheQuadsThatDifferAreDamagedWhereTheyWereAndAreNow) {
  const std::vector<FrameQuad> base{at(0, 0), at(20, 0), at(40, 0), at(60, 0)};
  auto with = [&](size_t i, const FrameQuad& q) {
    auto v = base;
    v[i] = q;
    return v;
  };
  auto without = [&](size_t i) {
    auto v = base;
    v.erase(v.begin() + std::ptrdiff_t(i));
    return v;
  };
  auto inserted = [&](size_t i, const FrameQuad& q) {
    auto v = base;
    v.insert(v.begin() + std::ptrdiff_t(i), q);
    return v;
  };
  FrameQuad nan = at(0, 0);
  nan.quad.v[2].x = std::nanf("");
  struct Case {
    const char* name;
    std::vector<FrameQuad> now;
    std::optional<PixelBox> damage;
  };
  const Case cases[] = {
      {"nothing", base, PixelBox{}},
      {"one moved", with(1, at(22, 5)), PixelBox{39, 0, 65, 31}},
      {"one retextured", with(2, at(40, 0, 7)), PixelBox{79, 0, 101, 21}},
      {"one gone", without(1), PixelBox{39, 0, 61, 21}},
      {"one added", inserted(2, at(10, 30)), PixelBox{19, 59, 41, 81}},
      {"one off the grid", with(3, at(300, 300)), PixelBox{119, 0, 141, 21}},
      {"a quad not of numbers", with(0, nan), std::nullopt},
      {"all gone", {}, PixelBox{0, 0, 141, 21}},
  };
  for (const Case& c : cases) EXPECT_TRUE(same(changedPixels(base, c.now, kGrid), c.damage)) << c.name;
}

TEST(FrameDamage, AnOlderBackBufferMissesWhatEveryFrameSinceChanged) {
  DamageHistory history;
  const PixelBox a{0, 0, 10, 10}, b{50, 50, 60, 60}, now{20, 20, 30, 30};
  EXPECT_TRUE(same(history.toRedraw(1, now), now));
  EXPECT_FALSE(history.toRedraw(2, now)) << "no frame drawn before: the buffer's content is unknown";
  history.drawn(a);
  history.drawn(b);
  EXPECT_TRUE(same(history.toRedraw(0, now), std::nullopt));
  EXPECT_TRUE(same(history.toRedraw(1, now), now));
  EXPECT_TRUE(same(history.toRedraw(2, now), PixelBox{20, 20, 60, 60}));
  EXPECT_TRUE(same(history.toRedraw(3, now), PixelBox{0, 0, 60, 60}));
  EXPECT_FALSE(history.toRedraw(4, now));
  EXPECT_FALSE(history.toRedraw(1, std::nullopt)) << "this frame changed everything";
  history.drawn(std::nullopt);  // a frame drawn whole
  EXPECT_TRUE(same(history.toRedraw(1, now), now));
  EXPECT_FALSE(history.toRedraw(2, now));
  for (int i = 0; i < DamageHistory::kFramesKept; ++i) history.drawn(a);
  EXPECT_TRUE(same(history.toRedraw(DamageHistory::kFramesKept, now), PixelBox{0, 0, 30, 30}));
  EXPECT_FALSE(history.toRedraw(DamageHistory::kFramesKept + 1, now));
}

}  // namespace
}  // namespace engine
