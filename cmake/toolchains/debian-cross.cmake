# Shared by the Debian ARM toolchain files, which set TRACEGAME_CROSS_TRIPLET,
# CMAKE_SYSTEM_PROCESSOR and TRACEGAME_QEMU first. Debian's cross compiler
# (crossbuild-essential-<arch>) builds against the target's multiarch libraries under
# /usr/lib/<triplet> (dpkg --add-architecture), and qemu-user runs what it builds, so the tests
# run on the build machine through CTest.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${TRACEGAME_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TRACEGAME_CROSS_TRIPLET}-g++)
# Multiarch: the target's libraries and package files sit in the build machine's own tree under
# /usr/lib/<triplet>, which CMake searches by the library architecture; no separate root.
set(CMAKE_LIBRARY_ARCHITECTURE ${TRACEGAME_CROSS_TRIPLET})
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${TRACEGAME_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)

# qemu finds the target's loader and C++ runtime under the cross compiler's folder.
set(CMAKE_CROSSCOMPILING_EMULATOR ${TRACEGAME_QEMU} -L /usr/${TRACEGAME_CROSS_TRIPLET})
