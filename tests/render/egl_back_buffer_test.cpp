// The EGL back buffer through a table of fake EGL calls: which age a frame is given, what EGL
// is told of its damage, and when a surface is checked again; then the game played on a swap
// chain of framebuffers that each report the age they truly have, its frames against the same
// frames drawn again whole, pixel for pixel.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "menus/home_screan.h"
#include "menus/level_screen.h"
#include "platform/app/host_input.h"
#include "platform/render/egl_back_buffer.h"
#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "quad_helpers.h"
#include "shell/native_entry.h"
#include "support/game_harness.h"
#include "tracing/tracing_scene.h"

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

// Framebuffers taking turns as the screen's back buffer, as a window's swap chain does: each
// reports how many swaps ago it was shown, 0 until it has been. They start as garbage (magenta).
class SwapChain {
 public:
  SwapChain(int buffers, int width, int height) : width_(width), height_(height) {
    for (int i = 0; i < buffers; ++i) {
      Buffer b;
      glGenTextures(1, &b.texture);
      glBindTexture(GL_TEXTURE_2D, b.texture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glGenFramebuffers(1, &b.fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.texture, 0);
      glClearColor(1, 0, 1, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      buffers_.push_back(b);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  ~SwapChain() {
    for (Buffer& b : buffers_) {
      glDeleteFramebuffers(1, &b.fbo);
      glDeleteTextures(1, &b.texture);
    }
  }
  void bindBack() const { glBindFramebuffer(GL_FRAMEBUFFER, buffers_[back_].fbo); }
  int age() const { return buffers_[back_].shownAt ? swaps_ + 1 - buffers_[back_].shownAt : 0; }
  void swap() {
    buffers_[back_].shownAt = ++swaps_;
    back_ = (back_ + 1) % buffers_.size();
  }
  // The back buffer's pixels, bottom row first.
  std::vector<uint8_t> readBack() const {
    std::vector<uint8_t> pixels(size_t(width_) * size_t(height_) * 4);
    bindBack();
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

 private:
  struct Buffer {
    GLuint fbo = 0, texture = 0;
    int shownAt = 0;
  };
  int width_, height_;
  std::vector<Buffer> buffers_;
  size_t back_ = 0;
  int swaps_ = 0;
};

// Where two frames differ: the pixels, their box and the largest difference; empty if nowhere.
std::string differences(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return "sizes differ";
  int count = 0, most = 0, x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const size_t at = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
      int d = 0;
      for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a.pixels[at + c] - b.pixels[at + c]));
      if (!d) continue;
      ++count;
      most = std::max(most, d);
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  if (!count) return "";
  return std::to_string(count) + " pixels in x " + std::to_string(x0) + ".." + std::to_string(x1) + ", y " +
         std::to_string(y0) + ".." + std::to_string(y1) + " (top row 0), by up to " + std::to_string(most);
}

// A finger at a design point of a frame shown in a letterbox (the harness's own touches take
// the frame for the whole surface).
void touchAt(void (*phase)(std::span<const host::TouchInput>), Point design) {
  const GLView& view = GLView::shared();
  const Size frame = view.getFrameSize();
  const Rect box = view.frameBox();
  const float x = design.x * view.scaleX(), y = frame.height - design.y * view.scaleY();
  const host::TouchInput touch{0, box.minX() + x * box.size.width / frame.width,
                               box.minY() + y * box.size.height / frame.height};
  phase({&touch, 1});
}
void tapAt(Point design) {
  touchAt(host::touchesBegan, design);
  touchAt(host::touchesEnded, design);
}

// The game's GL renderer goes while its context is current: a later test's context is not its.
class AgedSwapChain : public testing::GlTest {
 protected:
  void TearDown() override {
    Director::shared().setRenderer(makeNullRenderer());
    GlTest::TearDown();
  }

  static constexpr int kWidth = 900, kHeight = 560;  // wider than the game: a letterbox

  // Whether a pixel outside the region (x, y, width, height) differs, rows bottom first.
  static bool changedOutside(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, const Rect4& d) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const size_t at = (size_t(y) * size_t(kWidth) + size_t(x)) * 4;
        const bool inside = x >= d[0] && x < d[0] + d[2] && y >= d[1] && y < d[1] + d[3];
        if (!inside && std::memcmp(&before[at], &after[at], 4) != 0) return true;
      }
    return false;
  }

  struct Play {
    // At each moment, the frame as the chain's buffer shows it, and the same frame drawn whole.
    std::vector<std::pair<Image, Image>> moments;
    int partialFrames = 0;
    int partialMoments = 0;  // moments whose frame was drawn only where it changed
    std::vector<std::string> outsideDamage;  // moments where pixels changed outside the region told
  };

  // The home screen with its pulsing button, the capitals' grid, a board, a few paint moves and
  // back, hosted as the Android library is: the age asked of EGL before each frame, the damage
  // region told before its first draw call, the swap after it. `lie` answers the age of the
  // last frame's, whatever the buffer's is.
  Play play(int buffers, const char* extensions, bool lie = false) {
    Play out;
    game_test::GameHarness game;
    SwapChain chain(buffers, kWidth, kHeight);
    FakeEgl egl;
    egl.extensions = extensions;
    egl.age = [&] { return lie ? std::min(chain.age(), 1) : chain.age(); };
    EglBackBuffer buffer(egl.calls(), EglBackBuffer::Swapper::Host);
    auto& director = Director::shared();
    director.setRenderer(makeGlRenderer({.framebufferPerFrame = true}));
    director.renderer().setFrameDamageListener([&](const PixelBox& box) { buffer.frameDamage(box); });
    buffer.surfaceChanged();
    SwapChain reference(1, kWidth, kHeight);
    // The frame just shown drawn again, whole, into a buffer of its own: no time passes, and EGL
    // is not told (no swap follows). The renderer's history takes it as a whole frame, which the
    // chain's next frames then redraw around as they must.
    auto drawnWhole = [&]() -> std::optional<Image> {
      director.renderer().setFrameDamageListener({});
      reference.bindBack();
      glClearColor(1, 0, 1, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      director.renderer().setBackBufferAge(0);
      director.renderer().invalidateFrame();
      host::frame(0);
      director.renderer().setFrameDamageListener([&](const PixelBox& box) { buffer.frameDamage(box); });
      return director.renderer().readFrame();
    };
    auto frame = [&](bool moment = false) {
      const std::vector<uint8_t> before = moment ? chain.readBack() : std::vector<uint8_t>{};
      chain.bindBack();
      egl.damageRegions.clear();
      director.renderer().setBackBufferAge(buffer.frameStarting());
      const uint64_t partialBefore = director.renderer().stats().framesPartial;
      host::frame(1.0 / 60);
      if (moment && director.renderer().stats().framesPartial > partialBefore) ++out.partialMoments;
      buffer.frameEnded(true);
      if (moment) {
        auto shown = director.renderer().readFrame();
        EXPECT_TRUE(shown);
        if (egl.damageRegions.size() == 1 && shown) {
          if (changedOutside(before, chain.readBack(), egl.damageRegions[0]))
            out.outsideDamage.push_back("moment " + std::to_string(out.moments.size()));
        }
        auto whole = drawnWhole();
        EXPECT_TRUE(whole);
        if (shown && whole) out.moments.emplace_back(std::move(*shown), std::move(*whole));
      }
      chain.swap();
    };
    auto wait = [&](double seconds) {
      for (long i = std::lround(seconds * 60); i > 1; --i) frame();
      frame(true);
    };
    // Launched narrower, then widened, as a phone turned: the launch's layout in a letterbox.
    shell::nativeInit(kWidth - 240, kHeight);
    shell::surfaceChanged(kWidth, kHeight);
    wait(0.5);
    auto* home = game.screen<HomeScrean>();
    EXPECT_NE(home, nullptr);
    if (!home) return out;
    wait(0.4);  // the button pulses
    tapAt(game_test::GameHarness::worldCentre(home->capitalButton));
    wait(0.45);  // the fade to the grid
    wait(1.2);
    auto* level = game.screen<LevelScreen>();
    EXPECT_NE(level, nullptr);
    if (!level) return out;
    tapAt(game_test::GameHarness::worldCentre(level->gridLayer->getChildByTag(1)));
    wait(1.5);
    EXPECT_NE(game.screen<TracingScene>(), nullptr);
    const Point middle = game_test::GameHarness::worldCentre(director.currentScene());
    touchAt(host::touchesBegan, middle);
    frame();
    for (int k = 1; k <= 6; ++k) {
      touchAt(host::touchesMoved, {middle.x + 12.f * float(k), middle.y - 9.f * float(k)});
      frame(k == 3);
    }
    touchAt(host::touchesEnded, {middle.x + 72, middle.y - 54});
    wait(0.3);
    game.back();
    wait(1.0);
    EXPECT_NE(game.screen<LevelScreen>(), nullptr);
    out.partialFrames = int(director.renderer().stats().framesPartial);
    return out;
  }
};

TEST_F(AgedSwapChain, FramesOnAgedBuffersShowWhatWholeFramesShow) {
  for (const int buffers : {2, 3}) {
    for (const char* extensions : {"EGL_EXT_buffer_age", "EGL_KHR_partial_update"}) {
      SCOPED_TRACE(::testing::Message() << buffers << " buffers, " << extensions);
      const Play aged = play(buffers, extensions);
      ASSERT_EQ(aged.moments.size(), 8u);
      for (size_t m = 0; m < aged.moments.size(); ++m)
        EXPECT_EQ(differences(aged.moments[m].first, aged.moments[m].second), "") << "moment " << m;
      EXPECT_GT(aged.partialFrames, 100);
      EXPECT_GE(aged.partialMoments, 5);
      EXPECT_TRUE(aged.outsideDamage.empty()) << aged.outsideDamage.front();
    }
  }
  // The comparison sees a wrong age: every buffer of three taken for the last frame's.
  const Play lying = play(3, "EGL_EXT_buffer_age", /*lie=*/true);
  ASSERT_EQ(lying.moments.size(), 8u);
  EXPECT_TRUE(std::any_of(lying.moments.begin(), lying.moments.end(),
                          [](const auto& m) { return !differences(m.first, m.second).empty(); }));
}

}  // namespace
}  // namespace engine
