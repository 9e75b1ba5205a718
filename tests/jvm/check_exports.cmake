# Fails unless LIBRARY exports every host bridge function and JNI entry under its plain name.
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
  Java_com_tracegame_GameLib_nativeTouchesEnd Java_com_tracegame_GameLib_nativeKeyBack
  Java_com_tracegame_GameLib_nativeOnPause Java_com_tracegame_GameLib_nativeOnResume)
set(missing "")
foreach(name ${expected})
  if(NOT symbols MATCHES "[ \t]T ${name}\n")
    list(APPEND missing ${name})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not exported unmangled from ${LIBRARY}: ${missing}")
endif()
message(STATUS "every bridge function and entry is exported from ${LIBRARY}")
