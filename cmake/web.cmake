# The browser build (make web): the same engine and game sources compiled with Emscripten,
# with the browser's back ends (the JSON-slot store on localStorage, Web Audio) in place of SQLite,
# SDL2_mixer and EGL, and the web host in apps/web. Output: build-web/ with index.html,
# tracegame.js, tracegame.wasm, tracegame.data (the first screens' assets, recompressed by
# web_assets.cmake, and the fonts' Latin subsets, preloaded into /assets) and tracegame-later.data with
# its index tracegame-later.json (the boards the page fetches after "tap to play"), with
# page.js, the service worker sw.js, manifest.webmanifest and icons/ that make it an app
# which plays offline.
include(cmake/jni_headers.cmake)
include(cmake/assets.cmake)
# Smallest code: a first visit pays for every byte of it, and a frame's work is a fraction of
# a millisecond at any level (tests/web/measure.mjs); the few sources the launch waits for are
# compiled for speed below.
add_compile_options(-Oz)
add_link_options(-Oz)
include(cmake/web_assets.cmake)

# Header-only libraries from Debian, staged so that the host's /usr/include (its libc) stays
# out of the browser's include path.
set(WEB_THIRD_PARTY ${CMAKE_BINARY_DIR}/third_party)
file(COPY /usr/include/nlohmann DESTINATION ${WEB_THIRD_PARTY})
file(COPY /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h /usr/include/stb/stb_truetype.h
     DESTINATION ${WEB_THIRD_PARTY}/stb)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp)
list(FILTER ENGINE_SOURCES EXCLUDE REGEX "/(sqlite_store|store_file|sdl_mixer_audio|egl_headless)\\.cpp$")
add_library(engine STATIC ${ENGINE_SOURCES})
# The launch waits for the pictures' decoding and the per-pixel passes over them, and for the
# text: those stay fast.
set_source_files_properties(
  ${CMAKE_SOURCE_DIR}/platform/render/stb_implementation.cpp ${CMAKE_SOURCE_DIR}/platform/render/image.cpp
  ${CMAKE_SOURCE_DIR}/platform/render/text_raster.cpp
  PROPERTIES COMPILE_OPTIONS -O3)
target_include_directories(engine PUBLIC ${CMAKE_SOURCE_DIR} ${JNI_INCLUDE_DIRS})
target_include_directories(engine SYSTEM PUBLIC ${WEB_THIRD_PARTY} ${WEB_THIRD_PARTY}/stb)

include(cmake/game.cmake)

add_executable(tracegame-web ${CMAKE_SOURCE_DIR}/apps/web/main.cpp)
set_target_properties(tracegame-web PROPERTIES OUTPUT_NAME tracegame SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(tracegame-web PRIVATE tracegame_core)
add_dependencies(tracegame-web stage_assets web_assets web_fonts)
# The assets are packed at link time: a changed asset links again.
set_property(TARGET tracegame-web APPEND PROPERTY LINK_DEPENDS ${TRACEGAME_WEB_ASSET_FILES})
target_link_options(tracegame-web PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  "SHELL:--preload-file ${TRACEGAME_WEB_ASSETS_DIR}@/assets"
  "SHELL:--preload-file ${TRACEGAME_WEB_FONTS_DIR}@/assets/fonts")
# The page's files as they are; index.html and sw.js are written from their templates by
# web_offline.cmake once everything else is in place, since they name the others' sizes and
# hashes.
file(GLOB WEB_ICONS RELATIVE ${CMAKE_SOURCE_DIR}/apps/web CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/web/icons/*.png)
set(WEB_PAGE_FILES page.js manifest.webmanifest ${WEB_ICONS})
set(WEB_PAGE_OUTPUTS)
foreach(file ${WEB_PAGE_FILES})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/apps/web/${file} ${CMAKE_BINARY_DIR}/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/apps/web/${file})
  list(APPEND WEB_PAGE_OUTPUTS ${CMAKE_BINARY_DIR}/${file})
endforeach()
add_custom_target(web_page ALL DEPENDS ${WEB_PAGE_OUTPUTS})
# Runs on every build: hashing the few megabytes takes a moment, and it sees every change,
# an asset's included.
add_custom_target(web_offline ALL
  COMMAND ${CMAKE_COMMAND} -DWEB_SOURCE=${CMAKE_SOURCE_DIR}/apps/web -DWEB_DIR=${CMAKE_BINARY_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/web_offline.cmake
  BYPRODUCTS ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/sw.js
  COMMENT "Writing the page and its service worker")
add_dependencies(web_offline tracegame-web web_page)
