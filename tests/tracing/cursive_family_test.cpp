// The cursive families: the rules and gates the generator gave them, their names and keys, and
// boards that write the cursive keys only while the print boards never touch them.
#include <gtest/gtest.h>

#include <set>

#include "board.h"
#include "shell/practice_record.h"
#include "shell/progress_store.h"

namespace tracing_test {
namespace {

const char* const kCursive[] = {"capital-cursive", "small-cursive"};

// Every letter has the print tables' density and rule for its count, and gates the board's two
// latches can hold, each releasing checkpoints that start gated.
TEST(CursiveFamilies, RulesAndGatesAreThePrintTablesKind) {
  std::set<int> counts;
  for (const char* name : kCursive) {
    const auto& family = familyNamed(name);
    ASSERT_EQ(family.glyphs.size(), 26u);
    for (int n = 1; n <= 26; ++n) {
      SCOPED_TRACE(testing::Message() << name << " " << n);
      const tracing::GlyphData& glyph = *family.glyph(n);
      const int count = int(glyph.points.size());
      counts.insert(count);
      EXPECT_FALSE(glyph.completion.exactly);
      EXPECT_EQ(glyph.completion.count, count - 1);
      EXPECT_EQ(glyph.stars.highest, count);
      EXPECT_EQ(glyph.stars.lowest[3], count == 7 ? 6 : count == 10 ? 7 : 9);
      std::multiset<int> released;
      for (const auto& gate : glyph.gates) released.insert(gate.releases.begin(), gate.releases.end());
      EXPECT_EQ(std::vector<int>(released.begin(), released.end()), glyph.gated);
      EXPECT_LE(glyph.gates.size(), 2u);
    }
  }
  EXPECT_EQ(counts, (std::set<int>{7, 10, 12}));
}

TEST(CursiveFamilies, NamesKeysAndVoiceLines) {
  const auto& cap = familyNamed("capital-cursive");
  const auto& small = familyNamed("small-cursive");
  EXPECT_EQ(cap.outlinePicture(1), "ph2_alphabet_Cursive_1.png");
  EXPECT_EQ(cap.fillPicture(26), "ph2_Fill_alphabet_Cursive_26.png");
  EXPECT_EQ(cap.arrowPicture(2), "ph2_alphabet_Cursive_Arraw_2.png");
  EXPECT_EQ(cap.cellPictures(3), "ph2_Label_alphabet_Cursive_3.png");
  EXPECT_EQ(small.outlinePicture(1), "ph2_alphabet_Small_Cursive_1.png");
  EXPECT_EQ(small.cellPictures(26), "ph2_Label_alphabet_Small_Cursive_26.png");
  EXPECT_EQ(cap.ratingKey(0), "StarRating_CapitalLetter_Cursive_0");
  EXPECT_EQ(cap.lockKey(25), "CapitalLetter_Lock_Cursive_25");
  EXPECT_EQ(small.ratingKey(25), "StarRating_SmallLetter_Cursive_25");
  EXPECT_EQ(small.lockKey(1), "SmallLetter_Lock_Cursive_1");
  EXPECT_EQ(std::string(cap.boardClass), "DrawCursiveCapitalA");
  EXPECT_EQ(std::string(small.boardClass), "DrawCursiveSmallA");
  EXPECT_EQ(cap.category, 4);
  EXPECT_EQ(small.category, 5);
  // The letters' voice lines are shared with the print letters.
  EXPECT_EQ(cap.glyphVoice(5), familyNamed("capital").glyphVoice(5));
  EXPECT_EQ(small.glyphVoice(5), familyNamed("small").glyphVoice(5));
  for (const auto* f : {&cap, &small}) {
    EXPECT_EQ(f->glyphCount, 26);
    EXPECT_FALSE(f->logsWhilePainting);
    EXPECT_FALSE(f->hitsOnTouchBegan);
    EXPECT_TRUE(f->offeredWith("cursive"));
    EXPECT_FALSE(f->offeredWith("print"));
  }
  EXPECT_FALSE(familyNamed("capital").offeredWith("cursive"));
  EXPECT_TRUE(familyNamed("number").offeredWith("cursive")) << "the cursive letters' numbers are the print ones";
  EXPECT_STREQ(familyNamed("capital").cellPictures.prefix, "") << "print cells show their letter as text";
}

// A letter traced to three stars writes its own lock on entry, its rating and the next lock,
// each with a flush of its own, all under its family's keys; the other families' seeded keys
// read as before.
TEST(CursiveFamilies, EachBoardWritesItsOwnKeysOnly) {
  const char* families[] = {"capital", "small", "capital-cursive", "small-cursive"};
  const auto strokes = readStrokes();
  for (const char* name : families) {
    SCOPED_TRACE(name);
    const auto& family = familyNamed(name);
    Board b;
    shell::seedProgress(b.store());
    b.clearEvents();
    enterFamily(b, name, 2);
    for (const auto& g : strokes)
      if (g.family == name && g.glyph == 2)
        for (const auto& stroke : g.strokes) traceStroke(b, stroke);
    b.wait(1.2);
    // The practice keys go with the rating, under this family's own id.
    const std::string ownPractice = shell::practiceKey(family, 1, "");
    std::vector<std::pair<std::string, std::string>> writes;
    for (const auto& w : b.storeWrites()) {
      if (w.first.starts_with(shell::kPracticePrefix)) {
        EXPECT_TRUE(w.first.starts_with(ownPractice)) << w.first;
        continue;
      }
      writes.push_back(w);
    }
    EXPECT_EQ(writes, (std::vector<std::pair<std::string, std::string>>{
                          {family.lockKey(1), "1"}, {family.ratingKey(1), "3"}, {family.lockKey(2), "1"}}));
    std::vector<std::string> kinds;
    for (const auto& e : b.events) {
      const bool practice = e.kind == "store" && e.str("key").starts_with(shell::kPracticePrefix);
      if ((e.kind == "store" && !practice) || e.kind == "flush") kinds.push_back(e.kind);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"store", "flush", "store", "flush", "store", "flush"}));
    for (const char* other : families) {
      if (std::string(other) == name) continue;
      const auto& o = familyNamed(other);
      EXPECT_EQ(b.store().getString(o.ratingKey(1)), "0") << other;
      EXPECT_EQ(b.store().getString(o.lockKey(1)), "0") << other;
      EXPECT_EQ(b.store().getString(o.lockKey(2)), "0") << other;
    }
  }
}

}  // namespace
}  // namespace tracing_test
