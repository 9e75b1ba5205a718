#pragma once
// A child's short session for the parents' corner tests: capital A traced to three stars, then
// B twice, first backwards (no stars) and then with its last four checkpoints reversed (two).
#include <vector>

#include "shell/family.h"
#include "shell/game_globals.h"
#include "support/game_harness.h"
#include "tracing/tracing_scene.h"

namespace game_test {

inline void pokeGlyph(GameHarness& game, int glyph, const std::vector<int>& order) {
  WhichCatagory = 1;
  alphabetCNT = glyph;
  engine::Director::shared().replaceScene(shell::familyOfCategory(1)->boardScene());
  game.wait(0.1);
  auto* board = game.screen<TracingScene>();
  for (int i : order) {
    const engine::Point at = GameHarness::worldCentre(board->getChildByTag(i + 1));
    game.downDesign(at);
    game.moveDesign(at + engine::Point{0.5f, 0});
    game.upDesign(at + engine::Point{0.5f, 0});
  }
  game.wait(1.2);
}

// Glyph n of the family traced on its board with every checkpoint in order (three stars).
inline void traceInOrder(GameHarness& game, const shell::FamilyDescription& family, int glyph) {
  WhichCatagory = family.category;
  alphabetCNT = glyph;
  engine::Director::shared().replaceScene(family.boardScene());
  game.wait(0.1);
  auto* board = game.screen<TracingScene>();
  for (size_t i = 0; i < family.glyph(glyph)->points.size(); ++i) {
    const engine::Point at = GameHarness::worldCentre(board->getChildByTag(int(i) + 1));
    game.downDesign(at);
    game.moveDesign(at + engine::Point{0.5f, 0});
    game.upDesign(at + engine::Point{0.5f, 0});
  }
  game.wait(1.2);
}

inline void playAThenBTwice(GameHarness& game) {
  pokeGlyph(game, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  pokeGlyph(game, 2, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
  pokeGlyph(game, 2, {0, 1, 2, 3, 4, 5, 9, 8, 7, 6});
}

}  // namespace game_test
