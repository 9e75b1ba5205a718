# Fails unless LIBRARY exports every host bridge function and JNI entry under its plain name,
# and nothing else.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
set(expected
  showDialogJNI showInterstitalJNI showInterstitalVideoJNI resetLevelJNI showBannerJNI
  hideBannerJNI showMoregameJNI sendScoreJNI sendScoresJNI showLeaderboardJNI openUrlJNI
  cameraOpenJNI galleryOpenJNI returnMethJNI SaveImageAndroidJNI rateGameJNI
  JNI_OnLoad
  Java_com_tracegame_GameLib_nativeInit Java_com_tracegame_GameLib_nativeRender
  Java_com_tracegame_GameLib_nativeTouchesBegin Java_com_tracegame_GameLib_nativeTouchesMove
  Java_com_tracegame_GameLib_nativeTouchesEnd Java_com_tracegame_GameLib_nativeTouchesCancel
  Java_com_tracegame_GameLib_nativeKeyBack
  Java_com_tracegame_GameLib_nativeOnPause Java_com_tracegame_GameLib_nativeOnResume
  Java_com_tracegame_GameLib_nativeOnLowMemory
  Java_com_tracegame_GameLib_nativeInstall Java_com_tracegame_GameLib_nativeUninstall
  Java_com_tracegame_GameLib_nativeFrameInterval)
set(missing "")
foreach(name ${expected})
  if(NOT symbols MATCHES "[ \t]T ${name}\n")
    list(APPEND missing ${name})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not exported unmangled from ${LIBRARY}: ${missing}")
endif()
string(REGEX MATCHALL "[ \t][A-Za-z][ \t][^\n]+" lines "${symbols}")
set(extra "")
foreach(line ${lines})
  string(REGEX REPLACE "^[ \t][A-Za-z][ \t]" "" name "${line}")
  list(FIND expected "${name}" at)
  if(at EQUAL -1)
    list(APPEND extra "${name}")
  endif()
endforeach()
if(extra)
  list(LENGTH extra count)
  list(SUBLIST extra 0 20 shown)
  message(FATAL_ERROR "${count} symbol(s) exported from ${LIBRARY} beyond the entries: ${shown}")
endif()
message(STATUS "exactly the bridge functions and entries are exported from ${LIBRARY}")
