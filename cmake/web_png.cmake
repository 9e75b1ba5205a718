# Run by web_assets.cmake for a board picture: its palette form (pngquant, at a quality that
# keeps it indistinguishable on the board; docs/screens/board-palette-*.png), recompressed
# losslessly by optipng. A picture that needs more colours than the palette keeps them: it is
# recompressed as it is.
set(quantised ${OUTPUT}.palette.png)
execute_process(COMMAND ${PNGQUANT} --quality=90-100 --speed 1 --strip --force --output ${quantised} ${SOURCE}
                RESULT_VARIABLE quantise_result OUTPUT_QUIET ERROR_QUIET)
if(quantise_result EQUAL 0)
  set(input ${quantised})
else()
  set(input ${SOURCE})
endif()
execute_process(COMMAND ${OPTIPNG} -quiet -o2 -strip all -clobber ${input} -out ${OUTPUT} RESULT_VARIABLE optipng_result)
file(REMOVE ${quantised})
if(NOT optipng_result EQUAL 0)
  message(FATAL_ERROR "optipng failed on ${SOURCE}")
endif()
