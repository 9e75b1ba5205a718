# The game: shell, menus, the grown-ups' screens, tracing and host bridge, as one static core that the hosts and tests
# link, and the shared library an Android host (or a JVM in the tests) loads.
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/shell/*.cpp
  ${CMAKE_SOURCE_DIR}/menus/*.cpp
  ${CMAKE_SOURCE_DIR}/grownups/*.cpp
  ${CMAKE_SOURCE_DIR}/tracing/*.cpp
  ${CMAKE_SOURCE_DIR}/words/*.cpp
  ${CMAKE_SOURCE_DIR}/host/*.cpp
  ${CMAKE_SOURCE_DIR}/generated/*.cpp)
# The family table (written by tools/assetgen from families.json) apart from the code that
# reads it, so that a build can put another table in its place (tests/families/).
set(FAMILY_TABLE_SOURCE ${CMAKE_SOURCE_DIR}/generated/family_table.cpp)
list(REMOVE_ITEM GAME_SOURCES ${FAMILY_TABLE_SOURCE})
add_library(tracegame_game OBJECT ${GAME_SOURCES})
target_include_directories(tracegame_game PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tracegame_game PUBLIC engine)
add_library(tracegame_core STATIC $<TARGET_OBJECTS:tracegame_game> ${FAMILY_TABLE_SOURCE})
target_include_directories(tracegame_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tracegame_core PUBLIC engine)

if(NOT EMSCRIPTEN)  # a browser has no JVM to load it
  # The JNI entries, apart so that the launch bench can bind them inside a JVM it starts itself.
  file(GLOB JNI_ENTRY_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/jni/*.cpp)
  add_library(tracegame_jni OBJECT ${JNI_ENTRY_SOURCES})
  target_link_libraries(tracegame_jni PUBLIC tracegame_core)
  add_library(tracegame SHARED $<TARGET_OBJECTS:tracegame_jni>)
  target_link_libraries(tracegame PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tracegame_core>")
  # Only the entries leave the library; no engine or C++ runtime symbol is part of its interface.
  set(TRACEGAME_EXPORTS_MAP ${CMAKE_SOURCE_DIR}/apps/jni/exports.map)
  target_link_options(tracegame PRIVATE -Wl,--version-script=${TRACEGAME_EXPORTS_MAP})
  set_target_properties(tracegame PROPERTIES LINK_DEPENDS ${TRACEGAME_EXPORTS_MAP})
endif()
