# The assets as the browser packages hold them: every PNG recompressed losslessly with optipng
# (the same pixels in fewer bytes: a first visit on a phone pays for every byte), the board
# pictures in their palette form first (web_png.cmake), the other files as committed. The
# committed assets stay as they are. One command a file, so that a build recompresses only the
# pictures that changed.
#
# Two packages. The first (TRACEGAME_WEB_ASSETS_DIR, preloaded before "tap to play") holds what
# the first screens draw; the later one (TRACEGAME_WEB_LATE_ASSETS_DIR), which the page fetches
# once the game runs, the boards a child reaches later: every board's pictures and voice (a
# family's outline, fill and arrow pictures and its voice in tools/assetgen/families.json) but
# those of the first TRACEGAME_WEB_FIRST_BOARDS glyphs of each family the first handwriting
# model offers (a voice that a first family shares with a later one goes with the first). A board
# whose pictures are not in yet waits for them behind the page's loading bar. Every other asset
# (a new screen's pictures, sounds, a new family's level-grid pictures) goes to the first
# package; a new family's boards follow its table entry.
find_program(OPTIPNG optipng REQUIRED)
find_program(PNGQUANT pngquant REQUIRED)
set(TRACEGAME_WEB_ASSETS_DIR ${CMAKE_BINARY_DIR}/web-assets)
set(TRACEGAME_WEB_LATE_ASSETS_DIR ${CMAKE_BINARY_DIR}/web-assets-later)
# A child starts on the first letters; the next ones arrive while the first are traced.
set(TRACEGAME_WEB_FIRST_BOARDS 3 CACHE STRING "Boards of each first family in the first web package")

set(family_table ${CMAKE_SOURCE_DIR}/tools/assetgen/families.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${family_table})
file(READ ${family_table} families_json)
string(JSON first_model GET "${families_json}" models 0 id)
string(JSON family_count LENGTH "${families_json}" families)
math(EXPR last_family "${family_count} - 1")
set(first_patterns)
set(late_patterns)
# The board pictures' palettes: the outline and the fill (the paint's mask) are two colours and
# their soft edges, the arrows a few colours more; at these sizes no pixel of a board moves by
# more than 2 % (docs/screens/board-palette-*.png).
set(palette_outlinePicture 32)
set(palette_fillPicture 32)
set(palette_arrowPicture 64)
foreach(i RANGE ${last_family})
  string(JSON family GET "${families_json}" families ${i})
  # A family that names no models is offered with every one, the first included.
  set(first TRUE)
  string(JSON letters ERROR_VARIABLE no_letters GET "${family}" letters)
  if(NOT no_letters)
    string(JSON model_count LENGTH "${letters}")
    set(first FALSE)
    math(EXPR last_model "${model_count} - 1")
    foreach(m RANGE ${last_model})
      string(JSON model GET "${letters}" ${m})
      if(model STREQUAL first_model)
        set(first TRUE)
      endif()
    endforeach()
  endif()
  foreach(key outlinePicture fillPicture arrowPicture voice)
    string(JSON pattern ERROR_VARIABLE no_pattern GET "${family}" ${key})
    if(no_pattern)
      continue()
    endif()
    string(REPLACE "." "\\." pattern "${pattern}")
    string(REPLACE "%d" "([0-9]+)" pattern "${pattern}")
    if(DEFINED palette_${key})
      list(APPEND palette_patterns_${key} "^${pattern}$")
    endif()
    if(first)
      list(APPEND first_patterns "^${pattern}$")
    else()
      list(APPEND late_patterns "^${pattern}$")
    endif()
  endforeach()
endforeach()

# Whether the named file goes to the later package: a board picture of a later family, or of
# a first family past its first boards.
function(is_late_asset name out)
  foreach(pattern ${first_patterns})
    if(name MATCHES "${pattern}")
      if(CMAKE_MATCH_1 GREATER TRACEGAME_WEB_FIRST_BOARDS)
        set(${out} TRUE PARENT_SCOPE)
      else()
        set(${out} FALSE PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
  foreach(pattern ${late_patterns})
    if(name MATCHES "${pattern}")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# The palette size of a board picture (of any family); none for the other files.
function(palette_of name out)
  foreach(key outlinePicture fillPicture arrowPicture)
    foreach(pattern ${palette_patterns_${key}})
      if(name MATCHES "${pattern}")
        set(${out} ${palette_${key}} PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

file(GLOB web_asset_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(web_asset_outputs)
set(web_late_asset_outputs)
foreach(source ${web_asset_sources})
  get_filename_component(name ${source} NAME)
  is_late_asset(${name} late)
  if(late)
    set(output ${TRACEGAME_WEB_LATE_ASSETS_DIR}/${name})
    list(APPEND web_late_asset_outputs ${output})
  else()
    set(output ${TRACEGAME_WEB_ASSETS_DIR}/${name})
    list(APPEND web_asset_outputs ${output})
  endif()
  palette_of(${name} colours)
  if(colours)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DPNGQUANT=${PNGQUANT} -DOPTIPNG=${OPTIPNG} -DCOLOURS=${colours}
              -DSOURCE=${source} -DOUTPUT=${output}
              -P ${CMAKE_SOURCE_DIR}/cmake/web_png.cmake
      DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/web_png.cmake VERBATIM)
  elseif(name MATCHES "\\.png$")
    # -o2: the levels above it found under 0.01 % more at twice the time and more.
    # Removed first: optipng keeps an output it overwrites as a .bak, which the package would take in.
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${output}
      COMMAND ${OPTIPNG} -quiet -o2 -strip all -clobber ${source} -out ${output}
      DEPENDS ${source} VERBATIM)
  else()
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
      DEPENDS ${source} VERBATIM)
  endif()
endforeach()
# The packages take their folders whole: a file that moved to the other package, or whose
# asset is gone, leaves its folder here.
foreach(dir_outputs "TRACEGAME_WEB_ASSETS_DIR;web_asset_outputs" "TRACEGAME_WEB_LATE_ASSETS_DIR;web_late_asset_outputs")
  list(GET dir_outputs 0 dir_var)
  list(GET dir_outputs 1 outputs_var)
  file(GLOB present ${${dir_var}}/*)
  if(present AND ${outputs_var})
    list(REMOVE_ITEM present ${${outputs_var}})
  endif()
  if(present)
    file(REMOVE ${present})
  endif()
endforeach()
if(NOT web_late_asset_outputs)
  message(FATAL_ERROR "web_assets.cmake: no picture of ${family_table} goes to the later package")
endif()
# The first package's file list, rewritten only when it changes: a file gone from it links
# the package again, as a changed file does.
list(JOIN web_asset_outputs "\n" first_list)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/web-assets.list CONTENT "${first_list}\n")
set(TRACEGAME_WEB_ASSET_FILES ${web_asset_outputs} ${CMAKE_BINARY_DIR}/web-assets.list)

# The later package: Emscripten's file packager writes the data and the index of its files;
# the page reads the index (tracegame-later.json) and writes the files into the file system.
# Its random package id goes, so that an unchanged build writes the same bytes.
find_program(FILE_PACKAGER file_packager PATHS /usr/share/emscripten/tools REQUIRED)
set(late_data ${CMAKE_BINARY_DIR}/tracegame-later.data)
set(late_index ${CMAKE_BINARY_DIR}/tracegame-later.json)
add_custom_command(OUTPUT ${late_data} ${late_index}
  COMMAND ${FILE_PACKAGER} ${late_data} --preload ${TRACEGAME_WEB_LATE_ASSETS_DIR}@/assets
          --separate-metadata --js-output=${CMAKE_BINARY_DIR}/late-package-loader.js
  COMMAND ${CMAKE_COMMAND} -DMETADATA=${CMAKE_BINARY_DIR}/late-package-loader.js.metadata
          -DINDEX=${late_index} -P ${CMAKE_SOURCE_DIR}/cmake/web_late_index.cmake
  DEPENDS ${web_late_asset_outputs} ${CMAKE_SOURCE_DIR}/cmake/web_late_index.cmake
  COMMENT "Packing the later assets" VERBATIM)
add_custom_target(web_assets ALL DEPENDS ${web_asset_outputs} ${late_data} ${late_index})

# The fonts as the first package holds them: the Latin letters (any child's name in Latin
# letters, accents and all, the corner's texts) without the hinting programs, which the
# rasteriser never runs, so every Latin glyph draws as from the whole font. A name the subset
# cannot show is refused with the reason, as one the whole font lacks is on the other hosts.
find_program(PYFTSUBSET pyftsubset REQUIRED)
set(TRACEGAME_WEB_FONTS_DIR ${CMAKE_BINARY_DIR}/web-fonts)
set(latin_unicodes "U+0000-024F,U+0300-036F,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2100-214F,U+FB00-FB06")
set(web_font_outputs)
foreach(font ${FONT_SOURCES})
  get_filename_component(name ${font} NAME)
  set(output ${TRACEGAME_WEB_FONTS_DIR}/${name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TRACEGAME_WEB_FONTS_DIR}
    COMMAND ${PYFTSUBSET} ${font} --unicodes=${latin_unicodes} --layout-features=* --legacy-kern --no-hinting
            --name-IDs=* --name-languages=* --notdef-outline --output-file=${output}
    DEPENDS ${font} VERBATIM)
  list(APPEND web_font_outputs ${output})
endforeach()
foreach(license "LiberationSans;fonts-liberation2" "ComicNeue;fonts-comic-neue")
  list(GET license 0 name)
  list(GET license 1 package)
  set(output ${TRACEGAME_WEB_FONTS_DIR}/LICENSE-${name}.txt)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/${package}/copyright ${output}
    DEPENDS /usr/share/doc/${package}/copyright VERBATIM)
  list(APPEND web_font_outputs ${output})
endforeach()
add_custom_target(web_fonts ALL DEPENDS ${web_font_outputs})
list(APPEND TRACEGAME_WEB_ASSET_FILES ${web_font_outputs})
