// The per-family tables against a second reading of the design tables: gated lists, gates,
// rules, names and keys taken by hand from the tables, not from the data files. (The points
// themselves are checked against hand-counted figures where they are kept, in
// tools/assetgen/checkpoints.txt, by tests/assets/check_glyphs.py.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/families.h"
#include "tracing/family.h"

namespace {

using tracing::FamilyDescription;

// One row per glyph that starts with blocked checkpoints. Glyphs count from 1 but checkpoints from
// 0, so the 11 in the row for number glyph 11 is the last of its 12 points. The lists are compared
// element by element, so a row must keep the order of the data.
struct GateCase {
  std::string_view family;
  int glyph;
  std::vector<int> gated;
  std::vector<tracing::Gate> gates;
};

// Walks all glyphs of the three print families, not just the rows, so a gate added to an unlisted
// glyph fails too.
TEST(FamilyData, GatedCheckpointsAndGates) {
  // Each gate reads condition, latch, releases. In capital 17, hitting 2 sets latch 0 and frees 6
  // and 7; 3 and 7 together then set latch 1 and free 8 and 9. Checkpoint 7 is both released by
  // the first gate and a condition of the second, which is why that glyph needs two latches.
  const GateCase cases[] = {
      {"capital", 1, {4}, {{{1, 2}, 0, {4}}}},
      {"capital", 15, {8, 9}, {{{1, 2}, 0, {8, 9}}}},
      {"capital", 17, {6, 7, 8, 9}, {{{2}, 0, {6, 7}}, {{3, 7}, 1, {8, 9}}}},
      {"capital", 24, {7}, {{{3}, 0, {7}}}},
      {"capital", 25, {5}, {{{2, 4}, 0, {5}}}},
      {"small", 1, {6, 7}, {{{1, 2}, 0, {6, 7}}}},
      {"small", 5, {5}, {{{1, 2}, 0, {5}}}},
      {"small", 6, {4, 5}, {{{1, 2}, 0, {4, 5}}}},
      {"small", 7, {5}, {{{1, 2}, 0, {5}}}},
      {"small", 15, {8, 9}, {{{1, 2}, 0, {8, 9}}}},
      {"small", 20, {5, 6}, {{{1, 2}, 0, {5, 6}}}},
      {"small", 24, {7, 8, 9}, {{{3}, 0, {7, 8, 9}}}},
      {"number", 1, {9}, {{{1}, 0, {9}}}},
      {"number", 5, {8, 9}, {{{5, 6}, 0, {8, 9}}}},
      {"number", 11, {11}, {{{4}, 0, {11}}}},
  };
  // Counts the glyphs that found a row. A row with a misspelt family, a glyph number past the
  // table or a duplicate never adds to it, so the final comparison with the row count fails.
  int gatedGlyphs = 0;
  for (std::string_view f : {"capital", "small", "number"}) {
    const FamilyDescription& family = game_test::family(f);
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
      // Must stop the test on a mismatch, because the loop below indexes the expected gates by the
      // size of the data's list.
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
  // The length of ratings also fixes the point count n, as it holds one digit for each count from
  // 0 to n: "00033" means 4 points, with three stars from count 3.
  std::string_view family;
  std::string glyphs;  // letters or, for numbers, alphabetCNT values as characters 'a' + n - 1
  bool exactly;
  int finishAt;
  std::string ratings;
};

// Either case gives the same number: 'A' and 'a' are 1, 'z' is 26, and 'k' is 11, the last number
// glyph.
std::vector<int> glyphNumbers(const std::string& letters) {
  std::vector<int> out;
  for (char c : letters) out.push_back(std::tolower(c) - 'a' + 1);
  return out;
}

TEST(FamilyData, CompletionAndStarRules) {
  const RuleCase cases[] = {
      {"capital", "ABCDEFGHKNOPQRSWXZ", false, 9, "00001123333"},
      {"capital", "I", true, 4, "00033"},
      {"capital", "JLTUVY", false, 6, "00011233"},
      {"capital", "M", false, 11, "0000112223333"},
      {"small", "abcdeghkmnopqsuwxz", false, 9, "00001123333"},
      {"small", "fr", true, 6, "0002223"},
      {"small", "il", true, 4, "00033"},
      {"small", "j", true, 5, "000223"},
      {"small", "tvy", false, 6, "00011233"},
      {"number", "acdefghij", false, 9, "00001123333"},  // the numbers 0 and 2 to 9
      {"number", "b", true, 5, "000333"},                // the number 1
      {"number", "k", false, 11, "0000112223333"},      // the number 10
  };
  // Glyphs checked per family: capitals, small letters, numbers. The totals at the end fail if a
  // glyph is left out of the rows.
  int covered[3] = {0, 0, 0};
  for (const auto& c : cases) {
    const FamilyDescription& family = game_test::family(c.family);
    for (int g : glyphNumbers(c.glyphs)) {
      SCOPED_TRACE(testing::Message() << c.glyphs << " glyph " << g);
      ++covered[c.family == "capital" ? 0 : c.family == "small" ? 1 : 2];
      const tracing::GlyphData& data = *family.glyph(g);
      EXPECT_EQ(data.completion.exactly, c.exactly);
      EXPECT_EQ(data.completion.count, c.finishAt);
      const int n = int(c.ratings.size()) - 1;
      // An exact rule needs all the points, while the other kind finishes with one still missing:
      // capital J has 7 points and finishes at 6.
      EXPECT_EQ(int(data.points.size()), c.exactly ? c.finishAt : c.finishAt + 1);
      for (int count = 0; count <= n; ++count) {
        const auto r = data.stars.ratingFor(count);
        // Stops here when there is no rating, since the next line dereferences it.
        ASSERT_TRUE(r.has_value()) << count;
        EXPECT_EQ(char('0' + *r), c.ratings[count]) << "in-order count " << count;
      }
      EXPECT_FALSE(data.stars.ratingFor(n + 1).has_value());
      // Tests both sides of the threshold. One hit more than finishAt still completes an at-least
      // rule (10 for 9) but not an exact one (5 for 4).
      EXPECT_EQ(data.completion.isMet(c.finishAt), true);
      EXPECT_EQ(data.completion.isMet(c.finishAt - 1), false);
      EXPECT_EQ(data.completion.isMet(c.finishAt + 1), !c.exactly);
    }
  }
  EXPECT_EQ(covered[0], 26);
  EXPECT_EQ(covered[1], 26);
  EXPECT_EQ(covered[2], 11);
}

// Pictures and voice lines take the glyph number from 1, the stored keys an index from 0: the last
// small letter is picture 26 but rating key 25.
TEST(FamilyData, NamesAndKeys) {
  const auto& cap = game_test::family("capital");
  const auto& small = game_test::family("small");
  const auto& num = game_test::family("number");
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
  EXPECT_EQ(cap.glyphCount, 26);
  EXPECT_EQ(num.glyphCount, 11);
  // Compared without tolerance, so the field has to hold the same double as the literal; a float
  // 1.2 would not be equal.
  EXPECT_EQ(small.glyphScaleX, 1.2);
  EXPECT_EQ(num.glyphScaleY, 0.95);
}

}  // namespace
