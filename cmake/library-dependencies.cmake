# What the library itself needs, found the same way for the desktop build, the Debian ARM cross
# builds and an Android NDK build: a C++ toolchain, the JNI header, EGL, GLES2, SQLite and stb.
# Each is found in the target's own root first (the NDK's sysroot, Debian's multiarch
# directories); the architecture-independent headers (JNI, stb) may also come from the build
# machine. Where SQLite or stb are not on the target, point the build at their sources:
#   TRACEGAME_SQLITE_SOURCE_DIR  a folder with the amalgamation's sqlite3.c and sqlite3.h
#   TRACEGAME_STB_INCLUDE_DIR    a folder with stb_image.h, stb_image_write.h, stb_truetype.h

find_package(Threads REQUIRED)

include(${CMAKE_CURRENT_LIST_DIR}/jni_headers.cmake)

# EGL and GLES2, as imported targets tracegame::EGL and tracegame::GLES2.
foreach(gl EGL GLES2)
  if(gl STREQUAL EGL)
    set(header EGL/egl.h)
    set(names EGL)
  else()
    set(header GLES2/gl2.h)
    set(names GLESv2)
  endif()
  find_path(${gl}_INCLUDE_DIR ${header})
  find_library(${gl}_LIBRARY NAMES ${names})
  if(NOT ${gl}_INCLUDE_DIR OR NOT ${gl}_LIBRARY)
    message(FATAL_ERROR "${gl} not found (header ${header}, library ${names})")
  endif()
  add_library(tracegame::${gl} UNKNOWN IMPORTED)
  set_target_properties(tracegame::${gl} PROPERTIES
    IMPORTED_LOCATION ${${gl}_LIBRARY} INTERFACE_INCLUDE_DIRECTORIES ${${gl}_INCLUDE_DIR})
endforeach()

# SQLite: the target's library, or the amalgamation compiled in.
set(TRACEGAME_SQLITE_SOURCE_DIR "" CACHE PATH "Folder with sqlite3.c and sqlite3.h to compile in")
if(TRACEGAME_SQLITE_SOURCE_DIR)
  if(NOT EXISTS ${TRACEGAME_SQLITE_SOURCE_DIR}/sqlite3.c)
    message(FATAL_ERROR "no sqlite3.c in TRACEGAME_SQLITE_SOURCE_DIR=${TRACEGAME_SQLITE_SOURCE_DIR}")
  endif()
  add_library(tracegame_sqlite3 STATIC ${TRACEGAME_SQLITE_SOURCE_DIR}/sqlite3.c)
  target_include_directories(tracegame_sqlite3 SYSTEM PUBLIC ${TRACEGAME_SQLITE_SOURCE_DIR})
  # The store loads no extensions, so the library needs no dlopen for them.
  target_compile_definitions(tracegame_sqlite3 PRIVATE SQLITE_OMIT_LOAD_EXTENSION)
  target_compile_options(tracegame_sqlite3 PRIVATE -w)
  target_link_libraries(tracegame_sqlite3 PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
  add_library(tracegame::SQLite3 ALIAS tracegame_sqlite3)
else()
  find_package(SQLite3)
  if(NOT SQLite3_FOUND)
    message(FATAL_ERROR "SQLite not found: install it for the target or set TRACEGAME_SQLITE_SOURCE_DIR")
  endif()
  add_library(tracegame::SQLite3 ALIAS SQLite::SQLite3)
endif()

# stb: headers only; the engine compiles the implementations (platform/render/stb_implementation.cpp).
find_path(TRACEGAME_STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb
          PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT TRACEGAME_STB_INCLUDE_DIR)
  message(FATAL_ERROR "stb_image.h not found: set TRACEGAME_STB_INCLUDE_DIR")
endif()
