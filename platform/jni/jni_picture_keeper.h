#pragma once
// The picture keeper of an Android host: the PNG bytes go to the host's sink
// (com.tracegame.PictureSink), which shares them as the app likes. A sink that throws or
// returns false keeps nothing; the game goes on.
#include <jni.h>

#include <memory>

#include "platform/share/picture_keeper.h"

namespace engine::jni {

// Null, with a log line, when `sink` is null or lacks keep(String, byte[]).
std::unique_ptr<PictureKeeper> makeHostPictureKeeper(JNIEnv* env, jobject sink);

}  // namespace engine::jni
