/*
 * Looks a screen up by name, builds its scene and hands it to the director; an unknown name is
 * logged and the running scene stays.
 */
#include "shell/screen_registry.h"

#include "platform/base/log.h"
#include "platform/scene/director.h"

namespace shell {

engine::Scene* sceneOf(std::string_view name) {
  for (const ScreenEntry& entry : screens())
    if (entry.name == name) return entry.scene();
  return nullptr;
}

void replaceSceneWith(std::string_view name, double fade) {
  engine::Scene* next = sceneOf(name);
  if (!next) {
    // A string_view need not end in a null, so its length is passed too.
    engine::log("no screen named %.*s", int(name.size()), name.data());
    return;
  }
  engine::Director::shared().replaceScene(next, fade);
}

}  // namespace shell
