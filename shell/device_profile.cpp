#include "shell/device_profile.h"

#include <algorithm>

#include "platform/scene/node.h"

ScreenSizeF screenSize{0.f, 0.f};
bool isiPhone5 = false;
int i5Height = 0;
bool MUSIC = true;

namespace shell {

namespace {
struct ClassRow {
  float w1, w2, h1, h2;
  ScreenClass result;
};

// Rows are tried from the top; the first whose width and height both match wins.
constexpr ClassRow kLandscape[] = {
    {480, 960, 320, 640, {{480, 320}, false, 0}},
    {568, 1136, 320, 640, {{480, 320}, true, 0}},
    {1334, 2208, 750, 1242, {{480, 320}, true, 0}},
};
constexpr ClassRow kPortrait[] = {
    {320, 640, 480, 960, {{320, 480}, false, 0}},
    {320, 640, 568, 1136, {{320, 480}, true, 44}},
    {750, 1242, 1334, 2208, {{320, 480}, true, 44}},
};
}  // namespace

ScreenClass classifyWindow(float w, float h) {
  const bool landscape = h < w;
  for (const ClassRow& row : landscape ? kLandscape : kPortrait)
    if ((w == row.w1 || w == row.w2) && (h == row.h1 || h == row.h2)) return row.result;
  return landscape ? ScreenClass{{1024, 768}, false, 0} : ScreenClass{{768, 1024}, false, 0};
}

void applyScreenClass(const ScreenClass& c) {
  screenSize = c.size;
  isiPhone5 = c.wide;
  i5Height = c.inset;
}

double layoutScaleX() {
  const double W = screenSize.width, H = screenSize.height;
  return H < W ? W / 1024.0 : W / 768.0;
}

double layoutScaleY() {
  const double W = screenSize.width, H = screenSize.height;
  return W < H ? H / 1024.0 : H / 768.0;
}

engine::Point designPoint(double x, double y) {
  return {float(x * layoutScaleX()), float(y * layoutScaleY())};
}

void setDesignScale(engine::Node* node, double kx, double ky) {
  node->setScaleX(float(kx * layoutScaleX()));
  node->setScaleY(float(ky * layoutScaleY()));
}

void setUniformDesignScale(engine::Node* node, double k) {
  node->setScale(float(k * std::min(layoutScaleX(), layoutScaleY())));
}

}  // namespace shell
