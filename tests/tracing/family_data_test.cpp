// The per-family tables against a second reading of the design tables: counts, gated lists,
// gates, rules and coordinate sums taken by hand from the tables, not from the data files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracing/family.h"

namespace {

using tracing::FamilyDescription;

struct FamilyCase {
  const char* name;
  const FamilyDescription& (*family)();
  std::vector<int> counts;  // checkpoints per glyph, in glyph order
  long sumX, sumY;          // over every checkpoint of the family
  long weighted;            // sum of (k + 1) * (3x + 7y), k the checkpoint's index in its glyph
};

const FamilyCase kFamilies[] = {
    {"capitals", &tracing::capitalLetters,
     {10, 10, 10, 10, 10, 10, 10, 10, 4, 7, 10, 7, 12, 10, 10, 10, 10, 10, 10, 7, 7, 7, 10, 10, 7, 10},
     100577, 123031, 5939136},
    {"small", &tracing::smallLetters,
     {10, 10, 10, 10, 10, 6, 10, 10, 4, 5, 10, 4, 10, 10, 10, 10, 10, 6, 10, 7, 10, 7, 10, 10, 7, 10},
     96925, 116108, 5465218},
    {"numbers", &tracing::numbers, {10, 5, 10, 10, 10, 10, 10, 10, 10, 10, 12}, 46846, 54432, 2742625},
};

TEST(FamilyData, CountsAndCoordinateSums) {
  for (const auto& c : kFamilies) {
    SCOPED_TRACE(c.name);
    const FamilyDescription& f = c.family();
    ASSERT_EQ(f.glyphs.size(), c.counts.size());
    long sx = 0, sy = 0, weighted = 0;
    for (size_t g = 0; g < f.glyphs.size(); ++g) {
      const auto& points = f.glyphs[g].points;
      EXPECT_EQ(int(points.size()), c.counts[g]) << "glyph " << g + 1;
      for (size_t k = 0; k < points.size(); ++k) {
        sx += long(points[k].x);
        sy += long(points[k].y);
        weighted += long(k + 1) * (3 * long(points[k].x) + 7 * long(points[k].y));
      }
    }
    EXPECT_EQ(sx, c.sumX);
    EXPECT_EQ(sy, c.sumY);
    EXPECT_EQ(weighted, c.weighted);
  }
}

TEST(FamilyData, SpotChecksOfSinglePoints) {
  // First and last points of a few rows, read off the tables.
  EXPECT_EQ(tracing::capitalLetters().glyph(1)->points.front(), (engine::Point{406, 665}));
  EXPECT_EQ(tracing::capitalLetters().glyph(13)->points.back(), (engine::Point{577, 365}));
  EXPECT_EQ(tracing::smallLetters().glyph(9)->points.back(), (engine::Point{425, 668}));
  EXPECT_EQ(tracing::smallLetters().glyph(10)->points.back(), (engine::Point{453, 683}));
  EXPECT_EQ(tracing::numbers().glyph(11)->points[11], (engine::Point{569, 609}));
  EXPECT_EQ(tracing::numbers().glyph(12), nullptr);
  EXPECT_EQ(tracing::numbers().glyph(0), nullptr);
}

struct GateCase {
  const FamilyDescription& (*family)();
  int glyph;
  std::vector<int> gated;
  std::vector<tracing::Gate> gates;
};

TEST(FamilyData, GatedCheckpointsAndGates) {
  const GateCase cases[] = {
      {&tracing::capitalLetters, 1, {4}, {{{1, 2}, 0, {4}}}},
      {&tracing::capitalLetters, 15, {8, 9}, {{{1, 2}, 0, {8, 9}}}},
      {&tracing::capitalLetters, 17, {6, 7, 8, 9}, {{{2}, 0, {6, 7}}, {{3, 7}, 1, {8, 9}}}},
      {&tracing::capitalLetters, 24, {7}, {{{3}, 0, {7}}}},
      {&tracing::capitalLetters, 25, {5}, {{{2, 4}, 0, {5}}}},
      {&tracing::smallLetters, 1, {6, 7}, {{{1, 2}, 0, {6, 7}}}},
      {&tracing::smallLetters, 5, {5}, {{{1, 2}, 0, {5}}}},
      {&tracing::smallLetters, 6, {4, 5}, {{{1, 2}, 0, {4, 5}}}},
      {&tracing::smallLetters, 7, {5}, {{{1, 2}, 0, {5}}}},
      {&tracing::smallLetters, 15, {8, 9}, {{{1, 2}, 0, {8, 9}}}},
      {&tracing::smallLetters, 20, {5, 6}, {{{1, 2}, 0, {5, 6}}}},
      {&tracing::smallLetters, 24, {7, 8, 9}, {{{3}, 0, {7, 8, 9}}}},
      {&tracing::numbers, 1, {9}, {{{1}, 0, {9}}}},
      {&tracing::numbers, 5, {8, 9}, {{{5, 6}, 0, {8, 9}}}},
      {&tracing::numbers, 11, {11}, {{{4}, 0, {11}}}},
  };
  int gatedGlyphs = 0;
  using Getter = const FamilyDescription& (*)();
  for (Getter f : {Getter(&tracing::capitalLetters), Getter(&tracing::smallLetters), Getter(&tracing::numbers)}) {
    const FamilyDescription& family = f();
    for (int g = 1; g <= int(family.glyphs.size()); ++g) {
      SCOPED_TRACE(testing::Message() << "glyph " << g);
      const GateCase* expected = nullptr;
      for (const auto& c : cases)
        if (c.family == f && c.glyph == g) expected = &c;
      const tracing::GlyphData& data = *family.glyph(g);
      if (!expected) {
        EXPECT_TRUE(data.gated.empty());
        EXPECT_TRUE(data.gates.empty());
        continue;
      }
      ++gatedGlyphs;
      EXPECT_EQ(data.gated, expected->gated);
      ASSERT_EQ(data.gates.size(), expected->gates.size());
      for (size_t i = 0; i < data.gates.size(); ++i) {
        EXPECT_EQ(data.gates[i].condition, expected->gates[i].condition);
        EXPECT_EQ(data.gates[i].latch, expected->gates[i].latch);
        EXPECT_EQ(data.gates[i].releases, expected->gates[i].releases);
      }
    }
  }
  EXPECT_EQ(gatedGlyphs, int(std::size(cases)));
}

// The glyphs of each rule group, as the rating tables list them, with the rating that every
// in-order count 0..n earns ('-' where none).
struct RuleCase {
  const FamilyDescription& (*family)();
  std::string glyphs;  // letters or, for numbers, alphabetCNT values as characters 'a' + n - 1
  bool exactly;
  int finishAt;
  std::string ratings;
};

std::vector<int> glyphNumbers(const std::string& letters) {
  std::vector<int> out;
  for (char c : letters) out.push_back(std::tolower(c) - 'a' + 1);
  return out;
}

TEST(FamilyData, CompletionAndStarRules) {
  const RuleCase cases[] = {
      {&tracing::capitalLetters, "ABCDEFGHKNOPQRSWXZ", false, 9, "00001123333"},
      {&tracing::capitalLetters, "I", true, 4, "00033"},
      {&tracing::capitalLetters, "JLTUVY", false, 6, "00011233"},
      {&tracing::capitalLetters, "M", false, 11, "0000112223333"},
      {&tracing::smallLetters, "abcdeghkmnopqsuwxz", false, 9, "00001123333"},
      {&tracing::smallLetters, "fr", true, 6, "0002223"},
      {&tracing::smallLetters, "il", true, 4, "00033"},
      {&tracing::smallLetters, "j", true, 5, "000223"},
      {&tracing::smallLetters, "tvy", false, 6, "00011233"},
      {&tracing::numbers, "acdefghij", false, 9, "00001123333"},  // the numbers 0 and 2 to 9
      {&tracing::numbers, "b", true, 5, "000333"},                // the number 1
      {&tracing::numbers, "k", false, 11, "0000112223333"},      // the number 10
  };
  int covered[3] = {0, 0, 0};
  for (const auto& c : cases) {
    const FamilyDescription& family = c.family();
    for (int g : glyphNumbers(c.glyphs)) {
      SCOPED_TRACE(testing::Message() << c.glyphs << " glyph " << g);
      ++covered[c.family == &tracing::capitalLetters ? 0 : c.family == &tracing::smallLetters ? 1 : 2];
      const tracing::GlyphData& data = *family.glyph(g);
      EXPECT_EQ(data.completion.exactly, c.exactly);
      EXPECT_EQ(data.completion.count, c.finishAt);
      const int n = int(c.ratings.size()) - 1;
      EXPECT_EQ(int(data.points.size()), c.exactly ? c.finishAt : c.finishAt + 1);
      for (int count = 0; count <= n; ++count) {
        const auto r = data.stars.ratingFor(count);
        ASSERT_TRUE(r.has_value()) << count;
        EXPECT_EQ(char('0' + *r), c.ratings[count]) << "in-order count " << count;
      }
      EXPECT_FALSE(data.stars.ratingFor(n + 1).has_value());
      EXPECT_EQ(data.completion.isMet(c.finishAt), true);
      EXPECT_EQ(data.completion.isMet(c.finishAt - 1), false);
      EXPECT_EQ(data.completion.isMet(c.finishAt + 1), !c.exactly);
    }
  }
  EXPECT_EQ(covered[0], 26);
  EXPECT_EQ(covered[1], 26);
  EXPECT_EQ(covered[2], 11);
}

TEST(FamilyData, NamesAndKeys) {
  const auto& cap = tracing::capitalLetters();
  const auto& small = tracing::smallLetters();
  const auto& num = tracing::numbers();
  EXPECT_EQ(cap.outlinePicture(3), "ph2_alphabet_3.png");
  EXPECT_EQ(cap.fillPicture(3), "ph2_Fill_alphabet_3.png");
  EXPECT_EQ(cap.arrowPicture(3), "ph2_alphabet_Arraw_3.png");
  EXPECT_EQ(small.outlinePicture(26), "ph2_alphabet_Small_26.png");
  EXPECT_EQ(small.fillPicture(26), "ph2_Fill_alphabet_Small_26.png");
  EXPECT_EQ(small.arrowPicture(26), "ph2_alphabet_Small_Arraw_26.png");
  EXPECT_EQ(num.outlinePicture(11), "ph2_number_11.png");
  EXPECT_EQ(num.fillPicture(1), "ph2_Fill_number_1.png");
  EXPECT_EQ(num.arrowPicture(1), "ph2_number_Arraw_1.png");
  EXPECT_EQ(cap.lockKey(0), "CapitalLetter_Lock_0");
  EXPECT_EQ(small.ratingKey(25), "StarRating_SmallLetter_25");
  EXPECT_EQ(num.ratingKey(10), "StarRating_NumberLetter_10");
  EXPECT_EQ(num.lockKey(10), "NumberLetter_Lock_10");
  EXPECT_EQ(cap.glyphVoice(1), "Alpha_vocal_1.mp3");
  EXPECT_EQ(small.glyphVoice(1), "Alpha_vocal_1.mp3");
  EXPECT_EQ(num.glyphVoice(1), "Number_1.mp3");
  EXPECT_EQ(cap.checkpointDoneSize, 50);
  EXPECT_EQ(small.checkpointDoneSize, 51);
  EXPECT_TRUE(cap.hitsOnTouchBegan && cap.logsWhilePainting);
  EXPECT_FALSE(small.hitsOnTouchBegan || small.logsWhilePainting || num.hitsOnTouchBegan || num.logsWhilePainting);
  EXPECT_EQ(cap.lastGlyph, 26);
  EXPECT_EQ(num.lastGlyph, 11);
  EXPECT_EQ(num.topBarNextWhileAtMost, 10);
  EXPECT_EQ(small.glyphScaleX, 1.2);
  EXPECT_EQ(num.glyphScaleY, 0.95);
}

}  // namespace
