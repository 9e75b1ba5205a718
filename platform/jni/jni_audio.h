#pragma once
// The audio back end of an Android host: every call goes, by asset name, to the host's sink
// (com.tracegame.AudioSink; on Android SoundPool for effects, MediaPlayer for the music). A
// sink method that throws is described to the log and cleared; the game goes on.
#include <jni.h>

#include <memory>

#include "platform/audio/audio.h"

namespace engine::jni {

// Null, with a log line, when `sink` is null or lacks one of the sink's methods.
std::unique_ptr<AudioBackend> makeHostAudio(JNIEnv* env, jobject sink);

}  // namespace engine::jni
