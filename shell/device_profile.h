#pragma once
// The device profile fixed at launch, and the layout scale by which every screen turns design
// coordinates (a 1024 x 768 landscape frame) into node positions and scales.
#include "platform/base/geometry.h"

namespace engine {
class Node;
}

struct ScreenSizeF {
  float width = 0.f;
  float height = 0.f;
};

extern ScreenSizeF screenSize;  // the size class the layout is computed for
extern bool isiPhone5;          // wide and extra-wide classes
extern int i5Height;            // vertical inset in design units: 0 or 44
extern bool MUSIC;              // gates restoring the volumes on return from the background

namespace shell {

struct ScreenClass {
  ScreenSizeF size;
  bool wide = false;
  int inset = 0;
};

// The screen class of a window of w x h pixels (exact comparisons; square is portrait).
ScreenClass classifyWindow(float width, float height);
// Writes screenSize, isiPhone5 and i5Height.
void applyScreenClass(const ScreenClass& screenClass);

// sx and sy of the layout-scale rule, in double precision.
double layoutScaleX();
double layoutScaleY();
// (x * sx, y * sy), each rounded to float.
engine::Point designPoint(double x, double y);
// Scale-x kx * sx and scale-y ky * sy.
void setDesignScale(engine::Node* node, double kx, double ky);
// For a picture that must keep its shape (a child's face): k times the smaller of sx and sy on
// both axes.
void setUniformDesignScale(engine::Node* node, double k);

}  // namespace shell
