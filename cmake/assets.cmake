# Stages the committed assets and the fonts taken from Debian's font packages into the build.
set(TRACEGAME_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets)
set(FONT_SOURCES
  /usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf
  /usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf)
set(FONT_LICENSES
  /usr/share/doc/fonts-liberation2/copyright
  /usr/share/doc/fonts-comic-neue/copyright)
add_custom_target(stage_assets ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TRACEGAME_ASSETS_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${TRACEGAME_ASSETS_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${FONT_SOURCES} ${TRACEGAME_ASSETS_DIR}/fonts/
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-liberation2/copyright ${TRACEGAME_ASSETS_DIR}/fonts/LICENSE-LiberationSans.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-comic-neue/copyright ${TRACEGAME_ASSETS_DIR}/fonts/LICENSE-ComicNeue.txt
  COMMENT "Staging assets and fonts")
