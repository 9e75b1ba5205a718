# 32-bit ARM, hard float (Android's armeabi-v7a: ARMv7-A with VFPv3-D16 and Thumb-2, NEON not
# assumed): Debian's crossbuild-essential-armhf, run with qemu-arm.
set(TRACEGAME_CROSS_TRIPLET arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7-a)
set(TRACEGAME_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
# GCC notes that GCC 7.1 changed how some aggregates are passed on 32-bit ARM: nothing here is
# linked against code built before it.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
