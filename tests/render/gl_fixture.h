/*
 * Gives each test a fresh GL context and renderer, plus helpers to pick one pixel from a read-back
 * image and compare it within a tolerance. SetUp makes the context first, since a GL renderer
 * needs one to work on, and TearDown drops the two in reverse order. pixelAt supplies the colour
 * that near checks, and near reports both colours when they differ.
 */
#pragma once
// A headless GLES2 context with a GL renderer drawing its screen frame offscreen.
#include <gtest/gtest.h>

#include <array>

#include "platform/render/egl_headless.h"
#include "platform/render/gl_renderer.h"

namespace engine::testing {

class GlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context = EglHeadlessContext::create();
    ASSERT_TRUE(context) << "no EGL surfaceless GLES2 context on this machine";
    renderer = makeGlRenderer(GlRendererOptions{.offscreenScreen = true});
    ASSERT_TRUE(renderer);
  }
  void TearDown() override {
    renderer.reset();
    context.reset();
  }

  std::unique_ptr<EglHeadlessContext> context;
  std::unique_ptr<Renderer> renderer;
};

// x, y in image coordinates: row 0 is the top.
inline std::array<int, 4> pixelAt(const Image& image, int x, int y) {
  const uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// `tol` applies to each channel and is inclusive: 125 passes for 128, 124 fails.
inline ::testing::AssertionResult near(std::array<int, 4> got, std::array<int, 4> want, int tol = 3) {
  for (int c = 0; c < 4; ++c)
    if (std::abs(got[c] - want[c]) > tol)
      return ::testing::AssertionFailure()
             << "got (" << got[0] << "," << got[1] << "," << got[2] << "," << got[3] << ") want ("
             << want[0] << "," << want[1] << "," << want[2] << "," << want[3] << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace engine::testing
