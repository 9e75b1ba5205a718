// Where the tracing scenes lead: the home screen, the level screen, or the same class again.
#include "menus/home_screan.h"
#include "menus/level_screen.h"
#include "platform/scene/director.h"
#include "shell/family.h"
#include "tracing/tracing_scene.h"

namespace {
constexpr double kFade = 1.0;
}

void TracingScene::replaceHomeScene() { engine::Director::shared().replaceScene(HomeScrean::scene(), kFade); }

void TracingScene::replaceLevelScene() { engine::Director::shared().replaceScene(LevelScreen::scene(), kFade); }

void TracingScene::replacePlayArea() { engine::Director::shared().replaceScene(family_.boardScene(), kFade); }
