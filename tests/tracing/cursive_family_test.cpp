// The cursive families: their compiled tables are the generator's data, their names and keys,
// and their boards write the cursive keys only while the print boards never touch them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "board.h"
#include "shell/progress_store.h"

namespace tracing_test {
namespace {

struct GeneratedRow {
  std::string family;
  int glyph = 0;
  std::vector<Point> points;
  std::vector<int> gated;
  std::vector<tracing::Gate> gates;
};

std::vector<int> numbersIn(std::istringstream& words) {
  std::vector<int> out;
  for (int v; words >> v;) out.push_back(v);
  words.clear();
  return out;
}

// tools/assetgen/cursive_checkpoints.txt: "<family> <n> | x y | ... | gated k ... | gate c ... > r ...".
std::vector<GeneratedRow> readGeneratedTables() {
  const char* source = std::getenv("TRACEGAME_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/tools/assetgen/cursive_checkpoints.txt");
  std::vector<GeneratedRow> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream groups(line);
    std::string group;
    GeneratedRow row;
    std::getline(groups, group, '|');
    std::istringstream(group) >> row.family >> row.glyph;
    while (std::getline(groups, group, '|')) {
      std::istringstream words(group);
      std::string first;
      words >> first;
      if (first == "gated") {
        row.gated = numbersIn(words);
      } else if (first == "gate") {
        std::istringstream all(group.substr(group.find("gate") + 4));
        std::string condition, releases;
        std::getline(all, condition, '>');
        std::getline(all, releases);
        std::istringstream c(condition), r(releases);
        row.gates.push_back({numbersIn(c), int(row.gates.size()), numbersIn(r)});
      } else {
        row.points.push_back({std::stof(first), 0});
        words >> row.points.back().y;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(CursiveFamilies, CompiledTablesAreTheGeneratedData) {
  const auto rows = readGeneratedTables();
  ASSERT_EQ(rows.size(), 52u);
  std::set<int> counts;
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.family << " " << row.glyph);
    ASSERT_TRUE(isCursive(row.family));
    const tracing::GlyphData* glyph = familyNamed(row.family).glyph(row.glyph);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->points, row.points);
    EXPECT_EQ(glyph->gated, row.gated);
    ASSERT_EQ(glyph->gates.size(), row.gates.size());
    for (size_t k = 0; k < row.gates.size(); ++k) {
      EXPECT_EQ(glyph->gates[k].condition, row.gates[k].condition);
      EXPECT_EQ(glyph->gates[k].latch, row.gates[k].latch);
      EXPECT_EQ(glyph->gates[k].releases, row.gates[k].releases);
    }
    // The print tables' rules for the same counts: one checkpoint may be missed.
    const int n = int(row.points.size());
    counts.insert(n);
    EXPECT_FALSE(glyph->completion.exactly);
    EXPECT_EQ(glyph->completion.count, n - 1);
    EXPECT_EQ(glyph->stars.highest, n);
    EXPECT_EQ(glyph->stars.lowest[3], n == 7 ? 6 : n == 10 ? 7 : 9);
    // A gated checkpoint opens by exactly one gate, which the game's two latches can hold.
    std::multiset<int> released;
    for (const auto& gate : glyph->gates) released.insert(gate.releases.begin(), gate.releases.end());
    EXPECT_EQ(std::vector<int>(released.begin(), released.end()), glyph->gated);
    EXPECT_LE(glyph->gates.size(), 2u);
  }
  EXPECT_EQ(counts, (std::set<int>{7, 10, 12}));
}

TEST(CursiveFamilies, NamesKeysAndVoiceLines) {
  const auto& cap = tracing::cursiveCapitalLetters();
  const auto& small = tracing::cursiveSmallLetters();
  EXPECT_EQ(cap.outlinePicture(1), "ph2_alphabet_Cursive_1.png");
  EXPECT_EQ(cap.fillPicture(26), "ph2_Fill_alphabet_Cursive_26.png");
  EXPECT_EQ(cap.arrowPicture(2), "ph2_alphabet_Cursive_Arraw_2.png");
  EXPECT_EQ(cap.labelPicture(3), "ph2_Label_alphabet_Cursive_3.png");
  EXPECT_EQ(small.outlinePicture(1), "ph2_alphabet_Small_Cursive_1.png");
  EXPECT_EQ(small.labelPicture(26), "ph2_Label_alphabet_Small_Cursive_26.png");
  EXPECT_EQ(cap.ratingKey(0), "StarRating_CapitalLetter_Cursive_0");
  EXPECT_EQ(cap.lockKey(25), "CapitalLetter_Lock_Cursive_25");
  EXPECT_EQ(small.ratingKey(25), "StarRating_SmallLetter_Cursive_25");
  EXPECT_EQ(small.lockKey(1), "SmallLetter_Lock_Cursive_1");
  // The letters' voice lines are shared with the print letters.
  EXPECT_EQ(cap.glyphVoice(5), tracing::capitalLetters().glyphVoice(5));
  EXPECT_EQ(small.glyphVoice(5), tracing::smallLetters().glyphVoice(5));
  for (const auto* f : {&cap, &small}) {
    EXPECT_EQ(f->lastGlyph, 26);
    EXPECT_EQ(f->topBarNextWhileAtMost, 25);
    EXPECT_EQ(f->glyphs.size(), 26u);
    EXPECT_FALSE(f->logsWhilePainting);
  }
  EXPECT_FALSE(tracing::capitalLetters().labelPicture) << "print cells show their letter as text";
}

// A letter traced to three stars writes its own lock on entry, its rating and the next lock,
// each with a flush of its own, all under its family's keys; the other families' seeded keys
// read as before.
TEST(CursiveFamilies, EachBoardWritesItsOwnKeysOnly) {
  const char* families[] = {"capital", "small", "cursive_capital", "cursive_small"};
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
    EXPECT_EQ(b.storeWrites(), (std::vector<std::pair<std::string, std::string>>{
                                   {family.lockKey(1), "1"}, {family.ratingKey(1), "3"}, {family.lockKey(2), "1"}}));
    std::vector<std::string> kinds;
    for (const auto& e : b.events)
      if (e.kind == "store" || e.kind == "flush") kinds.push_back(e.kind);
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
