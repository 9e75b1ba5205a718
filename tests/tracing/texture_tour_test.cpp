// A tour of every board holds only the pictures of the board that runs: what a replaced scene
// showed is released once the scene has gone, and the boards still build in full.
#include <gtest/gtest.h>

#include <set>

#include "board.h"
#include "platform/app/host_input.h"
#include "platform/scene/label.h"
#include "platform/scene/sprite.h"

namespace tracing_test {
namespace {

void collectTextures(const engine::Node* node, std::set<const engine::Texture*>& out) {
  if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node); sprite && sprite->getTexture())
    out.insert(sprite->getTexture());
  for (const auto& child : node->getChildren()) collectTextures(child.get(), out);
}

TEST(TextureTour, EveryBoardHoldsOnlyWhatTheRunningSceneShows) {
  Board game(1024, 768);
  auto& director = engine::Director::shared();
  director.runWithScene(engine::Scene::create());
  game.frame();
  int boards = 0;
  for (const tracing::FamilyDescription* f : playableFamilies()) {
    for (int glyph = 1; glyph <= f->glyphCount; ++glyph) {
      WhichCatagory = f->category;
      alphabetCNT = glyph;
      ++boards;
      director.replaceScene(f->boardScene(), 1.0);
      game.wait(1.1);
      ASSERT_TRUE(game.board()) << "board " << boards;
      ASSERT_GT(game.board()->glyphSprite()->getContentSize().width, 0) << "board " << boards;
      std::set<const engine::Texture*> shown;
      collectTextures(director.runningScene(), shown);
      collectTextures(game.board()->glyphFillSprite().get(), shown);  // drawn into the mask, kept by the board
      EXPECT_LE(director.textureCache().size(), shown.size()) << "board " << boards;
    }
  }

  // Short of memory: a text nothing shows any more goes too; the running board keeps its own.
  engine::Label::create("shown for a moment", "Arial", 60);
  game.frame();  // nothing adopted the label: it is gone, its texture is not
  const size_t pictures = director.textureCache().size();
  const uint64_t before = director.renderer().textureBytes();
  engine::host::lowMemory();
  EXPECT_LT(director.renderer().textureBytes(), before);
  EXPECT_EQ(director.textureCache().size(), pictures);
  game.wait(0.1);
  ASSERT_TRUE(game.board());
  EXPECT_GT(game.board()->glyphSprite()->getContentSize().width, 0);
}

}  // namespace
}  // namespace tracing_test
