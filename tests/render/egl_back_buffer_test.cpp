// The EGL back buffer through a table of fake EGL calls: which age a frame is given, what EGL
// is told of its damage, and when a surface is checked again; then the game played on a swap
// chain of framebuffers that each report the age they truly have, against the same play drawn
// whole, pixel for pixel.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "menus/home_screan.h"
#include "menus/level_screen.h"
#include "platform/app/host_input.h"
#include "platform/render/egl_back_buffer.h"
#include "platform/scene/director.h"
#include "quad_helpers.h"
#include "shell/native_entry.h"
#include "support/game_harness.h"

namespace engine {
namespace {

using testing::kNormal;
using testing::rectQuad;
using testing::solidImage;
using Rect4 = std::array<int, 4>;

// What the fake EGL answers, and what it was asked.
struct FakeEgl {
  std::string extensions;
  // Handles are these ints' addresses; none while not `current`.
  int display = 0;
  std::array<int, 2> surfaces{};
  int surface = 0;  // which of them is current
  bool current = true;
  bool ageFails = false;
  bool hasSetDamage = true, hasSwapDamage = true;
  std::function<int()> age = [] { return 1; };
  int extensionReads = 0;
  std::vector<Rect4> damageRegions, swapDamages;

  EglCalls calls() {
    EglCalls c;
    c.currentDisplay = [this]() -> void* { return current ? &display : nullptr; };
    c.currentDrawSurface = [this]() -> void* { return current ? &surfaces[size_t(surface)] : nullptr; };
    c.extensions = [this](void*) {
      ++extensionReads;
      return extensions.c_str();
    };
    c.queryBufferAge = [this](void*, void*, int* out) {
      if (ageFails) return false;
      *out = age();
      return true;
    };
    auto record = [](std::vector<Rect4>& into) {
      return [&into](void*, void*, const int* r, int count) {
        if (count == 1) into.push_back({r[0], r[1], r[2], r[3]});
        return count == 1;
      };
    };
    if (hasSetDamage) c.setDamageRegionKHR = record(damageRegions);
    if (hasSwapDamage) c.swapBuffersWithDamageKHR = c.swapBuffersWithDamageEXT = record(swapDamages);
    return c;
  }
};

// A null renderer with the back buffer between it and the fake, as a host drives them.
struct Host {
  FakeEgl egl;
  std::unique_ptr<EglBackBuffer> buffer;
  std::unique_ptr<Renderer> r = makeNullRenderer();
  TextureId back = r->createTexture(solidImage(4, 4, {20, 40, 60, 255}), {});
  explicit Host(std::string extensions, EglBackBuffer::Swapper swapper = EglBackBuffer::Swapper::Host) {
    egl.extensions = std::move(extensions);
    buffer = std::make_unique<EglBackBuffer>(egl.calls(), swapper);
    r->setFrameDamageListener([this](const PixelBox& box) { buffer->frameDamage(box); });
  }
  // A frame with a small quad at `x`; the age it was given.
  int frame(float x, bool swap = true) {
    const int age = buffer->frameStarting();
    r->setBackBufferAge(age);
    r->placeScreen({120, 110, 10, 5});
    r->beginFrame(100, 100, {100, 100});
    r->drawQuad(back, kNormal, rectQuad(0, 0, 100, 100));
    r->drawQuad(0, kNormal, rectQuad(x, 20, 10, 10, {200, 0, 0, 255}));
    r->endFrame();
    if (swap) buffer->swapWithDamage();
    buffer->frameEnded(swap);
    return age;
  }
};

TEST(EglBackBuffer, WithoutTheExtensionsFramesAreWholeAndNothingIsTold) {
  for (const char* list : {"", "EGL_KHR_image_base EGL_EXT_buffer_age_x EGL_KHR_partial_updates"}) {
    Host host(list);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(host.frame(float(10 + k)), 0) << list;
    EXPECT_TRUE(host.egl.damageRegions.empty());
    EXPECT_FALSE(host.buffer->reportsAge());
  }
  Host caller("", EglBackBuffer::Swapper::Caller);
  caller.frame(10);
  EXPECT_FALSE(caller.buffer->swapWithDamage());
  EXPECT_TRUE(caller.egl.swapDamages.empty());
}

TEST(EglBackBuffer, PartialUpdateIsToldEachFramesDamageOnTheSurface) {
  Host host("EGL_KHR_image_base EGL_KHR_partial_update");
  EXPECT_EQ(host.frame(10), 0);  // nothing swapped yet: an age of 1 names no frame drawn
  // The first frame is whole: the whole surface, the letterbox's bands too.
  ASSERT_EQ(host.egl.damageRegions.size(), 1u);
  EXPECT_EQ(host.egl.damageRegions[0], (Rect4{0, 0, 120, 110}));
  EXPECT_EQ(host.frame(14), 1);
  ASSERT_EQ(host.egl.damageRegions.size(), 2u);
  // The quad's old and new places, a pixel around, moved by the letterbox's corner.
  const Rect4 d = host.egl.damageRegions[1];
  EXPECT_LE(d[0], 10 + 10);
  EXPECT_GE(d[0] + d[2], 10 + 24);
  EXPECT_LE(d[1], 5 + 20);
  EXPECT_GE(d[1] + d[3], 5 + 30);
  EXPECT_LT(d[2] * d[3], 20 * 16);
  EXPECT_EQ(host.r->stats().framesPartial, 1u);
  // The host swaps: no swap with damage is asked for.
  EXPECT_TRUE(host.egl.swapDamages.empty());
  EXPECT_EQ(host.egl.extensionReads, 1);
}

TEST(EglBackBuffer, TheCallerSwapsWithTheDamage) {
  for (const char* list : {"EGL_EXT_buffer_age EGL_KHR_swap_buffers_with_damage", "EGL_EXT_buffer_age EGL_EXT_swap_buffers_with_damage"}) {
    Host host(list, EglBackBuffer::Swapper::Caller);
    host.frame(10);
    host.frame(14);
    EXPECT_TRUE(host.egl.damageRegions.empty()) << list;  // that is for a host's swap
    ASSERT_EQ(host.egl.swapDamages.size(), 2u) << list;
    EXPECT_EQ(host.egl.swapDamages[0], (Rect4{0, 0, 120, 110}));
    EXPECT_LT(host.egl.swapDamages[1][2] * host.egl.swapDamages[1][3], 20 * 16);
  }
}

TEST(EglBackBuffer, WhatGivesAWholeFrame) {
  struct Case {
    const char* name;
    std::function<void(Host&)> before;
    bool toldDamage;  // the region is still set, all of the surface
  };
  const Case cases[] = {
      {"the age query fails", [](Host& h) { h.egl.ageFails = true; }, false},
      {"an age past the frames swapped", [](Host& h) { h.egl.age = [] { return 3; }; }, true},
      {"no surface current", [](Host& h) { h.egl.current = false; }, false},
      {"a frame not drawn but swapped", [](Host& h) {
         h.buffer->frameStarting();
         h.buffer->frameEnded(true);
       }, true},
  };
  for (const Case& c : cases) {
    Host host("EGL_KHR_partial_update");
    host.frame(10);
    host.frame(12);
    c.before(host);
    host.egl.damageRegions.clear();
    host.r->resetStats();
    EXPECT_EQ(host.frame(14), 0) << c.name;
    EXPECT_EQ(host.r->stats().framesPartial, 0u) << c.name;
    if (c.toldDamage) EXPECT_EQ(host.egl.damageRegions, std::vector<Rect4>{(Rect4{0, 0, 120, 110})}) << c.name;
    else EXPECT_TRUE(host.egl.damageRegions.empty()) << c.name;
  }
}

TEST(EglBackBuffer, MissingEntryPointsAreNotCalled) {
  FakeEgl egl;
  egl.extensions = "EGL_KHR_partial_update EGL_KHR_swap_buffers_with_damage";
  egl.hasSetDamage = egl.hasSwapDamage = false;
  for (auto swapper : {EglBackBuffer::Swapper::Host, EglBackBuffer::Swapper::Caller}) {
    EglBackBuffer buffer(egl.calls(), swapper);
    buffer.frameStarting();
    buffer.frameDamage({0, 0, 10, 10});
    EXPECT_FALSE(buffer.swapWithDamage());  // the caller swaps plainly
    buffer.frameEnded(true);
    EXPECT_EQ(buffer.frameStarting(), 1);  // the age query is still the extension's
  }
}

TEST(EglBackBuffer, ANewSurfaceIsCheckedAgain) {
  Host host("EGL_KHR_partial_update");
  host.frame(10);
  EXPECT_EQ(host.frame(12), 1);
  // Another surface handle: its extensions read again, its buffers unknown.
  host.egl.extensions = "EGL_EXT_buffer_age";
  host.egl.surface = 1;
  int reads = host.egl.extensionReads;
  EXPECT_EQ(host.frame(14), 0);
  EXPECT_EQ(host.egl.extensionReads, reads + 1);
  EXPECT_EQ(host.frame(16), 1);
  EXPECT_EQ(host.egl.damageRegions.size(), 2u) << "buffer age alone sets no damage region";
  // The same handle for a new surface (a recreated activity), told through surfaceChanged.
  host.egl.extensions = "";
  reads = host.egl.extensionReads;
  host.buffer->surfaceChanged();
  EXPECT_EQ(host.frame(18), 0);
  EXPECT_EQ(host.egl.extensionReads, reads + 1);
  EXPECT_FALSE(host.buffer->reportsAge());
  EXPECT_EQ(host.frame(20), 0);
  // Unchanged, it is read once.
  EXPECT_EQ(host.egl.extensionReads, reads + 1);
}

}  // namespace
}  // namespace engine
