# The assets as the browser package holds them: every PNG recompressed losslessly with optipng
# (the same pixels in fewer bytes: a first visit on a phone pays for every byte), the other
# files as committed. The committed assets stay as they are. One command a file, so that a
# build recompresses only the pictures that changed.
find_program(OPTIPNG optipng REQUIRED)
set(TRACEGAME_WEB_ASSETS_DIR ${CMAKE_BINARY_DIR}/web-assets)
file(GLOB web_asset_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(web_asset_outputs)
foreach(source ${web_asset_sources})
  get_filename_component(name ${source} NAME)
  set(output ${TRACEGAME_WEB_ASSETS_DIR}/${name})
  if(name MATCHES "\\.png$")
    # -o2: the levels above it found under 0.01 % more at twice the time and more.
    add_custom_command(OUTPUT ${output}
      COMMAND ${OPTIPNG} -quiet -o2 -strip all -clobber ${source} -out ${output}
      DEPENDS ${source} VERBATIM)
  else()
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
      DEPENDS ${source} VERBATIM)
  endif()
  list(APPEND web_asset_outputs ${output})
endforeach()
add_custom_target(web_assets ALL DEPENDS ${web_asset_outputs})
set(TRACEGAME_WEB_ASSET_FILES ${web_asset_outputs})
