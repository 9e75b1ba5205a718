// The board classes: each hands its family from the family table to the shared scene.
#include <cstdlib>

#include "shell/family.h"
#include "shell/screen_support.h"
#include "tracing/tracing_scene.h"

namespace {

// The family whose board is `boardClass`; the family table names each class once.
const tracing::FamilyDescription& familyWithBoard(std::string_view boardClass) {
  for (const auto& family : shell::families())
    if (family.boardClass && boardClass == family.boardClass) return family;
  std::abort();  // a board class the family table does not name cannot be built
}

}  // namespace

DrawCapitalA::DrawCapitalA() : TracingScene(familyWithBoard("DrawCapitalA")) {}
DrawCapitalA* DrawCapitalA::create() { return engine::createNode<DrawCapitalA>(); }
engine::Scene* DrawCapitalA::scene() { return shell::sceneWith<DrawCapitalA>(); }

DrawSmallA::DrawSmallA() : TracingScene(familyWithBoard("DrawSmallA")) {}
DrawSmallA* DrawSmallA::create() { return engine::createNode<DrawSmallA>(); }
engine::Scene* DrawSmallA::scene() { return shell::sceneWith<DrawSmallA>(); }

Draw1::Draw1() : TracingScene(familyWithBoard("Draw1")) {}
Draw1* Draw1::create() { return engine::createNode<Draw1>(); }
engine::Scene* Draw1::scene() { return shell::sceneWith<Draw1>(); }

engine::Scene* FamilyBoard::sceneFor(const tracing::FamilyDescription& family) {
  engine::Scene* scene = engine::Scene::create();
  if (auto* board = engine::createNode<FamilyBoard>(family)) scene->addChild(board);
  return scene;
}

std::string_view FamilyBoard::typeName() const { return family().boardClass; }
