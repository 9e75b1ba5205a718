#pragma once
// Where a point lies relative to a polyline: how far from it, and how far along it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "platform/base/geometry.h"

namespace tracing_test {

struct OnLine {
  float distance = std::numeric_limits<float>::infinity();
  float along = 0;  // arc length from the line's start to the nearest point
};

inline OnLine nearestOnLine(std::span<const engine::Point> line, engine::Point p) {
  OnLine best;
  float start = 0;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const engine::Point a = line[i], d = line[i + 1] - a;
    const float len = d.length();
    const float t = len > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / (len * len), 0.f, 1.f) : 0.f;
    const float dist = (a + d * t - p).length();
    if (dist < best.distance) best = {dist, start + t * len};
    start += len;
  }
  if (line.size() == 1) best = {(line[0] - p).length(), 0};
  return best;
}

inline float distanceToLine(std::span<const engine::Point> line, engine::Point p) {
  return nearestOnLine(line, p).distance;
}

inline float lineLength(std::span<const engine::Point> line) {
  float total = 0;
  for (size_t i = 0; i + 1 < line.size(); ++i) total += (line[i + 1] - line[i]).length();
  return total;
}

// The point `along` design units from the line's start (its end when past it).
inline engine::Point pointAlong(std::span<const engine::Point> line, float along) {
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const engine::Point d = line[i + 1] - line[i];
    const float len = d.length();
    if (along <= len) return line[i] + d * (len > 0 ? along / len : 0.f);
    along -= len;
  }
  return line.back();
}

}  // namespace tracing_test
