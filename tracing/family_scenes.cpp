// The tracing classes: each hands its family to the shared scene.
#include "tracing/family.h"
#include "tracing/tracing_scene.h"
#include "shell/screen_support.h"

DrawCapitalA::DrawCapitalA() : TracingScene(tracing::capitalLetters(), &DrawCapitalA::scene) {}
DrawCapitalA* DrawCapitalA::create() { return engine::createNode<DrawCapitalA>(); }
engine::Scene* DrawCapitalA::scene() { return shell::sceneWith<DrawCapitalA>(); }

DrawSmallA::DrawSmallA() : TracingScene(tracing::smallLetters(), &DrawSmallA::scene) {}
DrawSmallA* DrawSmallA::create() { return engine::createNode<DrawSmallA>(); }
engine::Scene* DrawSmallA::scene() { return shell::sceneWith<DrawSmallA>(); }

Draw1::Draw1() : TracingScene(tracing::numbers(), &Draw1::scene) {}
Draw1* Draw1::create() { return engine::createNode<Draw1>(); }
engine::Scene* Draw1::scene() { return shell::sceneWith<Draw1>(); }

DrawCursiveCapitalA::DrawCursiveCapitalA() : TracingScene(tracing::cursiveCapitalLetters(), &DrawCursiveCapitalA::scene) {}
DrawCursiveCapitalA* DrawCursiveCapitalA::create() { return engine::createNode<DrawCursiveCapitalA>(); }
engine::Scene* DrawCursiveCapitalA::scene() { return shell::sceneWith<DrawCursiveCapitalA>(); }

DrawCursiveSmallA::DrawCursiveSmallA() : TracingScene(tracing::cursiveSmallLetters(), &DrawCursiveSmallA::scene) {}
DrawCursiveSmallA* DrawCursiveSmallA::create() { return engine::createNode<DrawCursiveSmallA>(); }
engine::Scene* DrawCursiveSmallA::scene() { return shell::sceneWith<DrawCursiveSmallA>(); }
