#include "platform/scene/gl_view.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"

namespace engine {

GLView& GLView::shared() {
  static GLView view;
  return view;
}

void GLView::setFrameSize(float width, float height) {
  if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1) {
    log("view: frame size %.0f x %.0f is unusable; using at least 1 x 1", double(width), double(height));
    width = std::isfinite(width) && width >= 1 ? width : 1;
    height = std::isfinite(height) && height >= 1 ? height : 1;
  }
  frame_ = {width, height};
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
  if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1) {
    log("view: design resolution %.0f x %.0f is unusable; ignored", double(width), double(height));
    return;
  }
  design_ = {width, height};
}

Size GLView::getDesignResolutionSize() const {
  if (design_.width > 0 && design_.height > 0) return design_;
  if (frame_.width > 0 && frame_.height > 0) return frame_;
  return {1, 1};
}

float GLView::scaleX() const {
  return frame_.width > 0 ? frame_.width / getDesignResolutionSize().width : 1.f;
}
float GLView::scaleY() const {
  return frame_.height > 0 ? frame_.height / getDesignResolutionSize().height : 1.f;
}

Point GLView::viewToGL(Point view) const {
  const float frameH = frame_.height > 0 ? frame_.height : getDesignResolutionSize().height;
  return {view.x / scaleX(), (frameH - view.y) / scaleY()};
}

Point GLView::clampToFrame(Point view, float margin) const {
  const Size frame = frame_.width > 0 && frame_.height > 0 ? frame_ : getDesignResolutionSize();
  return {std::clamp(view.x, -margin, frame.width + margin), std::clamp(view.y, -margin, frame.height + margin)};
}

void GLView::reset() {
  frame_ = {};
  design_ = {};
}

}  // namespace engine
