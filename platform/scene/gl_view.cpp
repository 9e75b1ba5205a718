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
  frame_ = surface_ = {width, height};
  box_ = {0, 0, width, height};
}

void GLView::setSurfaceSize(float width, float height) {
  if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1) {
    log("view: surface size %.0f x %.0f is unusable; ignored", double(width), double(height));
    return;
  }
  surface_ = {width, height};
  box_ = letterbox(surface_, frame_);
  if (box_.size.width < 1 || box_.size.height < 1) box_ = {0, 0, width, height};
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

Rect GLView::shownBox() const {
  if (box_.size.width > 0 && box_.size.height > 0) return box_;
  const Size design = getDesignResolutionSize();
  return {0, 0, design.width, design.height};
}

Point GLView::viewToGL(Point view) const {
  // Surface pixels to the frame's own pixels, then to points.
  const Rect box = shownBox();
  const float frameW = frame_.width > 0 ? frame_.width : box.size.width;
  const float frameH = frame_.height > 0 ? frame_.height : box.size.height;
  const Point inFrame{(view.x - box.minX()) * (frameW / box.size.width), (view.y - box.minY()) * (frameH / box.size.height)};
  return {inFrame.x / scaleX(), (frameH - inFrame.y) / scaleY()};
}

bool GLView::showsFrameAt(Point view) const {
  const Rect box = shownBox();
  return view.x >= box.minX() && view.x < box.maxX() && view.y >= box.minY() && view.y < box.maxY();
}

Point GLView::clampToFrame(Point view, float margin) const {
  const Rect box = shownBox();
  return {std::clamp(view.x, box.minX() - margin, box.maxX() + margin),
          std::clamp(view.y, box.minY() - margin, box.maxY() + margin)};
}

void GLView::reset() {
  frame_ = surface_ = {};
  box_ = {};
  design_ = {};
}

}  // namespace engine
