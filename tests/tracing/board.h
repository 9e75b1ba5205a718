#pragma once
// A tracing board under test: the in-process game harness without the launch, a view of the
// given window size, and helpers to enter a glyph, poke checkpoints and read the results.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "platform/store/memory_store.h"
#include "shell/device_profile.h"
#include "shell/game_globals.h"
#include "support/families.h"
#include "support/game_harness.h"
#include "tracing/family.h"
#include "tracing/tracing_scene.h"

namespace tracing_test {

using engine::Point;

class Board : public game_test::GameHarness {
 public:
  // `designIsScreenSize`: the design frame is the screen class's size, as the launch sets it
  // for the small landscape classes.
  explicit Board(int width = 1024, int height = 768, bool designIsScreenSize = false) {
    auto& view = engine::GLView::shared();
    view.setFrameSize(float(width), float(height));
    shell::applyScreenClass(shell::classifyWindow(float(width), float(height)));
    if (designIsScreenSize)
      view.setDesignResolutionSize(screenSize.width, screenSize.height, engine::ResolutionPolicy::ExactFit);
    else
      view.setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    engine::Director::shared().setView(&view);
  }

  // Runs a fresh scene of class T for glyph n (no fade) and returns its layer. Its first frame
  // draws its still parts directly and asks at once for the frame that copies them: that one
  // runs too, with no time passing.
  template <class T>
  T* enter(int glyph) {
    alphabetCNT = glyph;
    engine::Director::shared().runWithScene(T::scene());
    frame();
    frame(0);
    return screen<T>();
  }

  TracingScene* board() { return screen<TracingScene>(); }

  // A touch at a layer point (the scene layer's own space).
  Point layerToDesign(Point p) { return p + engine::Point{0, board() ? board()->getPositionY() : 0}; }
  void downAt(Point layer) { downDesign(layerToDesign(layer)); }
  void moveTo(Point layer) { moveDesign(layerToDesign(layer)); }
  void upAt(Point layer) { upDesign(layerToDesign(layer)); }
  // Down, a move of half a point (which tests checkpoints in every family), up.
  void poke(Point layer) {
    downAt(layer);
    moveTo(layer + Point{0.5f, 0});
    upAt(layer + Point{0.5f, 0});
  }
  // The centre of checkpoint i's marker, before it is hit.
  Point marker(int i) { return board()->getChildByTag(i + 1)->getPosition(); }
  void pokeCheckpoint(int i) { poke(marker(i)); }

  // Node centre in layer space.
  static Point centreOf(engine::Node* node) {
    const engine::Rect r = node->boundingBox();
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
  }
  void tapNode(engine::Node* node) {
    downAt(centreOf(node));
    upAt(centreOf(node));
  }

  std::vector<int> hits() {
    auto* b = board();
    return {b->hitOrder().begin(), b->hitOrder().begin() + b->hitCount()};
  }
  bool wasHit(int i) {
    auto h = hits();
    return std::find(h.begin(), h.end(), i) != h.end();
  }
  bool played(const std::string& file) const {
    auto s = sounds();
    return std::find(s.begin(), s.end(), file) != s.end();
  }
  bool wrote(const std::string& key) const {
    for (const auto& [k, v] : storeWrites())
      if (k == key) return true;
    return false;
  }
};

inline const tracing::FamilyDescription& familyNamed(const std::string& name) { return game_test::family(name); }

// Runs a fresh board of the family's class for glyph n (no fade) and returns it, with the
// frame its first one asks for at once, as enter does.
inline TracingScene* enterFamily(Board& b, const std::string& family, int glyph) {
  alphabetCNT = glyph;
  engine::Director::shared().runWithScene(familyNamed(family).boardScene());
  b.frame();
  b.frame(0);
  return b.board();
}

// Glyph n of a family on a board that has shown other glyphs before, as on a fresh one: a new
// in-memory store and none of the earlier events, but the pictures stay decoded, which keeps a
// tour of every glyph quick.
inline TracingScene* enterAfresh(Board& b, const std::string& family, int glyph) {
  engine::Director::shared().setStore(engine::MemoryStore::create());
  b.clearEvents();
  return enterFamily(b, family, glyph);
}

// The cursive letters' families ("capital-cursive", "small-cursive").
inline bool isCursive(const std::string& family) { return family.find("-cursive") != std::string::npos; }

// The families that have a board, in the family table's order.
inline std::vector<const tracing::FamilyDescription*> playableFamilies() {
  std::vector<const tracing::FamilyDescription*> out;
  for (const auto& f : shell::families())
    if (f.hasBoard()) out.push_back(&f);
  return out;
}

// The robot child: at 1024 x 768 a finger at p paints at p - (7.5, 15).
constexpr Point kPaintOffset{7.5f, 15.f};

// The unit normal of a polyline at point i.
inline Point normalAt(const std::vector<Point>& line, size_t i) {
  const Point a = line[i == 0 ? 0 : i - 1], c = line[std::min(i + 1, line.size() - 1)];
  const Point d = c - a;
  const float len = d.length();
  return len > 0 ? Point{-d.y / len, d.x / len} : Point{0, 0};
}

// Finger down at the stroke's start, a move per centre-line point, lift at its end, held
// `offLine` to the side of the line.
inline void traceStroke(Board& b, const std::vector<Point>& line, float offLine = 0) {
  auto at = [&](size_t i) { return line[i] + kPaintOffset + normalAt(line, i) * offLine; };
  b.downDesign(at(0));
  for (size_t i = 1; i < line.size(); ++i) b.moveDesign(at(i));
  b.upDesign(at(line.size() - 1));
}

// One glyph's strokes from the asset generator's centre lines, in design coordinates.
struct GlyphStrokes {
  std::string family;
  int glyph = 0;
  std::vector<std::vector<Point>> strokes;
};

inline std::vector<GlyphStrokes> readStrokes() {
  const char* source = std::getenv("TRACEGAME_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/tools/assetgen/strokes.txt");
  std::vector<GlyphStrokes> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    GlyphStrokes g;
    words >> g.family >> g.glyph;
    std::string word;
    while (words >> word) {
      if (word == "|") {
        g.strokes.emplace_back();
        continue;
      }
      float x = std::stof(word), y = 0;
      words >> y;
      if (!g.strokes.empty()) g.strokes.back().push_back({x, y});
    }
    out.push_back(std::move(g));
  }
  return out;
}

}  // namespace tracing_test
