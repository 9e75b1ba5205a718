#pragma once
// What every screen class shares: its scene factory and the button bounce in design scales.
#include <algorithm>

#include "platform/scene/actions.h"
#include "platform/scene/layer.h"
#include "shell/device_profile.h"

namespace shell {

// A new scene holding one new layer of class T (none when the layer fails to initialise).
template <class T>
engine::Scene* sceneWith() {
  engine::Scene* scene = engine::Scene::create();
  if (T* layer = T::create()) scene->addChild(layer);
  return scene;
}

// A pressed button's bounce: 0.2 s to design scale (kx1, ky1), then 0.2 s to (kx2, ky2).
inline engine::Action* designBounce(double kx1, double ky1, double kx2, double ky2) {
  const double sx = layoutScaleX(), sy = layoutScaleY();
  return engine::Sequence::create(engine::ScaleTo::create(0.2, float(kx1 * sx), float(ky1 * sy)),
                                  engine::ScaleTo::create(0.2, float(kx2 * sx), float(ky2 * sy)));
}

// The same bounce for a picture scaled by setUniformDesignScale.
inline engine::Action* uniformBounce(double k1, double k2) {
  const double m = std::min(layoutScaleX(), layoutScaleY());
  return engine::Sequence::create(engine::ScaleTo::create(0.2, float(k1 * m)), engine::ScaleTo::create(0.2, float(k2 * m)));
}

// Leaving a screen by a button: touch off for good, the tap sound, the button's bounce, the
// screen's own actions stopped, and the scene change 0.5 s later.
template <class Screen>
void leaveByButton(Screen* screen, engine::Node* button, engine::Action* bounce, void (Screen::*target)()) {
  screen->stopTouch();
  screen->tapSound();
  screen->stopAllActions();
  button->runAction(bounce);
  screen->scheduleOnce(target, 0.5);
}

}  // namespace shell
