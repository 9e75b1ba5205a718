# Run by web_assets.cmake for a board picture: its palette form of COLOURS colours (pngquant;
# docs/screens/board-palette-*.png), recompressed losslessly by optipng. A picture that the
# palette would show badly (below pngquant's quality 80) keeps its colours: it is recompressed
# as it is.
set(quantised ${OUTPUT}.palette.png)
execute_process(COMMAND ${PNGQUANT} ${COLOURS} --quality=80-100 --speed 1 --strip --force --output ${quantised} ${SOURCE}
                RESULT_VARIABLE quantise_result OUTPUT_QUIET ERROR_QUIET)
if(quantise_result EQUAL 0)
  set(input ${quantised})
else()
  set(input ${SOURCE})
endif()
# optipng keeps an output it overwrites as a .bak beside it, which the package would take in.
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${OPTIPNG} -quiet -o2 -strip all -clobber ${input} -out ${OUTPUT} RESULT_VARIABLE optipng_result)
file(REMOVE ${quantised})
if(NOT optipng_result EQUAL 0)
  message(FATAL_ERROR "optipng failed on ${SOURCE}")
endif()
