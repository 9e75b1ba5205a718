#pragma once
// What the Android host hands over through com.tracegame.GameHost, installed as the engine's
// services: assets through the host's reader, sound through its sink, progress in its files
// directory; the host's end-of-game action, run once when the game ends; and the run's settings.
#include <jni.h>

#include "shell/game_settings.h"

namespace host_kit {

// GameLib.install: may come again when a new activity takes over.
void install(JNIEnv* env, jobject host);
// Before the first launch: what the host did not install is replaced by nothing (no assets,
// no sound, progress for this run only), with a log line; never by the environment.
void ensureInstalled();
// The run's settings as the host gave them (the defaults when it gave none).
const shell::GameSettings& settings();
// After each entry: runs the host's end-of-game action once the game has ended.
void reportEnd(JNIEnv* env);

// Benchmarks only: forgets what was installed, so that the next launch in this process
// installs afresh (after the director and the launch have been reset).
void forgetForBenchmarks();

}  // namespace host_kit
