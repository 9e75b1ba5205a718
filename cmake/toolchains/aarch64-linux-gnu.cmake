# 64-bit ARM (Android's arm64-v8a): Debian's crossbuild-essential-arm64, run with qemu-aarch64.
set(TRACEGAME_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TRACEGAME_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
