#include "shell/late_assets.h"

#include <algorithm>
#include <utility>

#include "platform/scene/director.h"
#include "shell/family.h"

namespace shell {
namespace {

struct LateAssets {
  std::function<void()> wait;
  engine::Scene* from = nullptr;
  std::function<void()> then;
};

LateAssets& late() {
  static LateAssets state;
  return state;
}

bool allIn(const std::vector<std::string>& names) {
  const auto& assets = engine::Director::shared().assets();
  if (!assets) return true;
  return std::all_of(names.begin(), names.end(), [&](const std::string& name) { return assets->contains(name); });
}

}  // namespace

void setLateAssetHost(std::function<void()> wait) {
  late() = LateAssets{std::move(wait), nullptr, nullptr};
}

void lateAssetsArrived() {
  LateAssets& l = late();
  auto then = std::exchange(l.then, nullptr);
  engine::Scene* from = std::exchange(l.from, nullptr);
  if (then && engine::Director::shared().currentScene() == from) then();
}

void whenAssetsIn(const std::vector<std::string>& names, std::function<void()> then) {
  LateAssets& l = late();
  if (!l.wait || allIn(names)) {
    l.then = nullptr;
    l.from = nullptr;
    then();
    return;
  }
  l.from = engine::Director::shared().currentScene();
  l.then = std::move(then);
  l.wait();
}

void whenBoardIn(const FamilyDescription& family, int n, std::function<void()> then) {
  std::vector<std::string> names;
  // A pattern with no name (a family without a voice) names no asset.
  for (const NamePattern* pattern : {&family.outlinePicture, &family.fillPicture, &family.arrowPicture, &family.glyphVoice})
    if (*pattern->prefix) names.push_back((*pattern)(n));
  whenAssetsIn(names, std::move(then));
}

}  // namespace shell
