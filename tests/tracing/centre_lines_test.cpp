// The tables compiled into the game are the asset generator's data, and each stroke carries
// exactly the checkpoints that lie on it, in the taught order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board.h"
#include "guide_geometry.h"

namespace tracing_test {
namespace {

// One glyph line of the generator's checkpoints.txt (or of a <shapes>_checkpoints.txt, which it
// derives in the same form from a family's centre lines): its points, gated checkpoints and
// gates.
struct DataTable {
  std::vector<Point> points;
  std::vector<int> gated;
  std::vector<std::pair<std::vector<int>, std::vector<int>>> gates;
};

// One glyph line into `out`.
void readTableLine(const std::string& line, std::map<std::pair<std::string, int>, DataTable>& out) {
  std::istringstream words(line);
  std::string family, rule, word;
  int glyph = 0;
  words >> family >> glyph >> rule;
  DataTable& t = out[{family, glyph}];
  std::vector<int>* numbers = nullptr;
  while (words >> word) {
    if (word == "|" || word == ";") {
      numbers = nullptr;
    } else if (word == "gated") {
      numbers = &t.gated;
    } else if (word == "gate") {
      t.gates.emplace_back();
      numbers = &t.gates.back().first;
    } else if (word == ">") {
      numbers = &t.gates.back().second;
    } else if (numbers) {
      numbers->push_back(std::stoi(word));
    } else {
      float y = 0;
      words >> y;
      t.points.push_back({std::stof(word), y});
    }
  }
}

std::map<std::pair<std::string, int>, DataTable> readCheckpointFiles() {
  const char* source = std::getenv("TRACEGAME_SOURCE_DIR");
  std::map<std::pair<std::string, int>, DataTable> out;
  const std::filesystem::path data = std::filesystem::path(source ? source : ".") / "tools/assetgen";
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    if (!entry.path().filename().string().ends_with("checkpoints.txt")) continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#' && line.rfind("rule ", 0) != 0) readTableLine(line, out);
  }
  return out;
}

// The compiled-in tables are the generator's data: the checkpoints, gated checkpoints and
// gates of checkpoints.txt (and those it derives from centre lines) and the centre lines
// of strokes.txt, for every glyph of every family that has a board.
TEST(CentreLines, CompiledTablesEqualTheDataFiles) {
  const auto tables = readCheckpointFiles();
  const auto strokes = readStrokes();
  size_t glyphs = 0;
  for (const auto* family : playableFamilies()) {
    for (int n = 1; n <= family->glyphCount; ++n, ++glyphs) {
      SCOPED_TRACE(testing::Message() << family->id << " " << n);
      const auto table = tables.find({family->id, n});
      ASSERT_NE(table, tables.end());
      const tracing::GlyphData& compiled = *family->glyph(n);
      EXPECT_EQ(compiled.points, table->second.points);
      EXPECT_EQ(compiled.gated, table->second.gated);
      ASSERT_EQ(compiled.gates.size(), table->second.gates.size());
      for (size_t i = 0; i < compiled.gates.size(); ++i) {
        EXPECT_EQ(compiled.gates[i].condition, table->second.gates[i].first);
        EXPECT_EQ(compiled.gates[i].releases, table->second.gates[i].second);
        EXPECT_EQ(compiled.gates[i].latch, int(i));
      }
    }
  }
  EXPECT_EQ(tables.size(), glyphs);
  ASSERT_EQ(strokes.size(), glyphs);
  for (const auto& g : strokes) {
    SCOPED_TRACE(testing::Message() << g.family << " " << g.glyph);
    const tracing::GlyphCentreLines compiled = familyNamed(g.family).strokesOf(g.glyph);
    ASSERT_EQ(compiled.size(), g.strokes.size());
    for (size_t s = 0; s < compiled.size(); ++s) {
      const auto& points = compiled[s].points;
      ASSERT_EQ(points.size(), g.strokes[s].size()) << "stroke " << s;
      for (size_t i = 0; i < points.size(); ++i) ASSERT_EQ(points[i], g.strokes[s][i]) << "stroke " << s << " point " << i;
    }
  }
  EXPECT_EQ(game_test::family("number").glyph(12), nullptr);
  EXPECT_EQ(game_test::family("number").glyph(0), nullptr);
  EXPECT_TRUE(game_test::family("number").strokesOf(0).empty());
  EXPECT_TRUE(game_test::family("number").strokesOf(12).empty());
}

// Read in stroke order, the checkpoints are 0 .. n-1 of the glyph's table, each once, and each
// checkpoint's marker centre lies on the stroke that lists it.
TEST(CentreLines, EachStrokeListsTheCheckpointsOnIt) {
  for (const auto* family : playableFamilies()) {
    for (int n = 1; n <= family->glyphCount; ++n) {
      SCOPED_TRACE(testing::Message() << "glyph " << n << " of the family ending at " << family->glyphCount);
      const auto& table = family->glyph(n)->points;
      int expected = 0;
      for (const tracing::CentreLine& stroke : family->strokesOf(n)) {
        for (int c : stroke.checkpoints) {
          ASSERT_EQ(c, expected++);
          const Point marker = table[size_t(c)] + Point{82, -30};
          EXPECT_LT(distanceToLine(stroke.points, marker), 1.0f) << "checkpoint " << c;
        }
      }
      EXPECT_EQ(expected, int(table.size()));
    }
  }
}

}  // namespace
}  // namespace tracing_test
