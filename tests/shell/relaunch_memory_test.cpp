// Relaunching the game in one process, as Android does when the activity comes back after the
// game ended: each launch must give back everything it took, reachable or not.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>

#include "menus/home_screan.h"
#include "menus/level_screen.h"
#include "support/game_harness.h"
#include "tracing/tracing_scene.h"

#if defined(__SANITIZE_ADDRESS__)
#define TRACEGAME_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRACEGAME_ASAN 1
#endif
#endif
#ifdef TRACEGAME_ASAN
#include <sanitizer/lsan_interface.h>
// The sanitizer runtime's count; GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using game_test::GameHarness;

namespace {

// Bytes the allocator has handed out and not had back.
size_t heapInUse() {
#ifdef TRACEGAME_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// Home, a board of capital letters with a stroke on it, the level screen, home, and the back
// key that ends the game.
void playOneSession() {
  GameHarness game;
  game.launch(1024, 768);
  game.wait(1);
  auto* home = game.screen<HomeScrean>();
  ASSERT_NE(home, nullptr);
  game.tapNode(home->capitalButton);
  game.wait(2.9);
  auto* level = game.screen<LevelScreen>();
  ASSERT_NE(level, nullptr);
  game.tapNode(level->gridLayer->getChildByTag(1));
  game.wait(1.7);
  ASSERT_NE(game.screen<TracingScene>(), nullptr);
  game.downDesign({400, 300});
  for (int i = 0; i < 20; ++i) game.moveDesign({400.f + 10 * i, 300.f + 5 * i});
  game.upDesign({600, 400});
  game.wait(0.5);
  game.back();
  game.wait(1.7);
  game.back();
  game.wait(1.7);
  game.back();
  game.wait(0.1);
  EXPECT_TRUE(engine::Director::shared().hasEnded());
}

TEST(Relaunch, EachLaunchInTheSameProcessGivesBackWhatItTook) {
  // The first launches fill what the process keeps for good (the allocator's own tables,
  // SQLite's, the standard library's).
  for (int i = 0; i < 2; ++i) playOneSession();
  if (HasFatalFailure()) return;
  const size_t before = heapInUse();
  constexpr int kRelaunches = 4;
  for (int i = 0; i < kRelaunches; ++i) playOneSession();
  const size_t after = heapInUse();
  // A launch holds half a megabyte of fonts and pictures; a leak of any of it shows at once.
  EXPECT_LT(after, before + kRelaunches * 4096)
      << "heap grew by " << (long(after) - long(before)) / kRelaunches << " bytes a relaunch";
#ifdef TRACEGAME_ASAN
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found memory no one can free";
#endif
}

}  // namespace
