// Where the tracing scenes lead: the home screen, the level screen, or the same class again.
#include "platform/scene/director.h"
#include "shell/family.h"
#include "shell/screen_registry.h"
#include "tracing/tracing_scene.h"

namespace {
constexpr double kFade = 1.0;
}

void TracingScene::replaceHomeScene() { shell::replaceSceneWith(shell::kHomeScreen, kFade); }

void TracingScene::replaceLevelScene() { shell::replaceSceneWith(shell::kLevelScreen, kFade); }

void TracingScene::replacePlayArea() { engine::Director::shared().replaceScene(family_.boardScene(), kFade); }
