#pragma once
// Under qemu-user (the ARM runs) a forked child does not run on this kind of machine: it spins
// or crashes at its first instruction. Tests that fork skip themselves there; the native run
// covers them. The ARM builds' CTest sets TRACEGAME_UNDER_EMULATION.
#include <gtest/gtest.h>

#include <cstdlib>

#define SKIP_FORKING_TEST_UNDER_EMULATION()                                                   \
  do {                                                                                        \
    if (std::getenv("TRACEGAME_UNDER_EMULATION"))                                             \
      GTEST_SKIP() << "a forked child does not run under qemu-user here; the native run covers it"; \
  } while (0)
