#pragma once
// The GL view: the window's frame size in pixels and the design resolution that the scene is
// laid out in. The exact-fit policy stretches each axis independently. When the surface
// changes size after launch, the frame keeps its size (the layout was made for it) and is shown
// letterboxed on the new surface, in a box of its own shape.
#include "platform/base/geometry.h"

namespace engine {

enum class ResolutionPolicy { ExactFit };

class GLView {
 public:
  static GLView& shared();

  // A frame smaller than 1 x 1 (or not finite) is taken as 1 x 1, with a log line. The surface
  // is the frame.
  void setFrameSize(float width, float height);
  Size getFrameSize() const { return frame_; }
  // The surface is now width x height pixels: the frame keeps the launch window's own shape.
  // A surface of that shape (any scale) is filled; another shows the frame in the largest
  // centred box of that shape, and the bands around it stay black and take no touches.
  void setSurfaceSize(float width, float height);
  Size getSurfaceSize() const { return surface_; }
  // Where the frame is shown, in surface pixels with the origin at the top left.
  Rect frameBox() const { return box_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  // The design resolution, or the frame size while none is set.
  Size getDesignResolutionSize() const;
  float scaleX() const;
  float scaleY() const;
  // View pixels (origin top left) to GL points (origin bottom left).
  Point viewToGL(Point view) const;
  // Whether a view point falls on the frame (not in a letterbox band).
  bool showsFrameAt(Point view) const;
  // A view location held to the frame plus `margin` pixels on every side: a finger that slides
  // off the edge still ends its stroke there, but a wild location paints no long line.
  Point clampToFrame(Point view, float margin) const;
  void reset();

 private:
  // The frame's box on the surface, with its size as the surface's when nothing is set.
  Rect shownBox() const;

  Size frame_;
  Size surface_;
  Rect box_;
  Size design_;
};

}  // namespace engine
