#pragma once
// The GL view: the window's frame size in pixels and the design resolution that the scene is
// laid out in. The exact-fit policy stretches each axis independently.
#include "platform/base/geometry.h"

namespace engine {

enum class ResolutionPolicy { ExactFit };

class GLView {
 public:
  static GLView& shared();

  // A frame smaller than 1 x 1 (or not finite) is taken as 1 x 1, with a log line.
  void setFrameSize(float width, float height);
  Size getFrameSize() const { return frame_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  // The design resolution, or the frame size while none is set.
  Size getDesignResolutionSize() const;
  float scaleX() const;
  float scaleY() const;
  // View pixels (origin top left) to GL points (origin bottom left).
  Point viewToGL(Point view) const;
  // A view location held to the frame plus `margin` pixels on every side: a finger that slides
  // off the edge still ends its stroke there, but a wild location paints no long line.
  Point clampToFrame(Point view, float margin) const;
  void reset();

 private:
  Size frame_;
  Size design_;
};

}  // namespace engine
