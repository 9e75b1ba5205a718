#pragma once
// What the Android host hands over through com.tracegame.GameHost, installed as the engine's
// services: assets through the host's reader, sound through its sink, progress in its files
// directory; the host's end-of-game action, run once when the game ends; and the run's settings.
// install may come on any thread: it only keeps what the host gave, and the GL thread takes it
// over at its next nativeInit, so that the sink and the engine are only used there.
#include <jni.h>

#include <cstdint>
#include <optional>

#include "shell/game_settings.h"

namespace host_kit {

// GameLib.install: may come again when a new activity takes over. With the entry lock held.
void install(JNIEnv* env, jobject host);
// GameLib.uninstall (the activity is destroyed): drops every reference to the host's objects
// at once; calls until the next install are ignored. With the entry lock held.
void uninstall();
// True, with a log line naming the call, between an uninstall and the next install.
bool ignoredAfterUninstall(const char* call);
// True once an install has come that no nativeInit has taken over yet.
bool hasPendingInstall();

// On the GL thread, before a launch or a recreated surface: what the last install gave becomes
// the engine's (for `newGame`, a relaunch after the end, on a fresh audio state); what no
// install gave is replaced by nothing (no assets, no sound, progress for this run only), with
// a log line; never by the environment.
void takeOverInstall(bool newGame);
// The run's settings as the host gave them (the defaults when it gave none).
const shell::GameSettings& settings();
// After each entry: tells the host whether the back key now ends the game when that changed
// (GameHost.Builder.onBackEndsGame; always at the first entry after an install takes over),
// and runs its end-of-game action once the game has ended.
void reportToHost(JNIEnv* env);
// The host's clock (GameHost.Builder.clock) in nanoseconds, or none when it gave none or it
// failed (then never again until the next install), on the GL thread.
std::optional<int64_t> hostClockNanos(JNIEnv* env);
// A call from another thread was queued for the GL thread: the host's frame requester
// (GameHost.Builder.frameRequester, the view's requestRender) is asked for the frame that runs
// it. Any thread, without the entry lock.
void requestFrame(JNIEnv* env);
// Low memory: assets found missing may be asked for again.
void forgetMissingAssets();

// Benchmarks only: forgets what was installed, so that the next launch in this process
// installs afresh (after the director and the launch have been reset).
void forgetForBenchmarks();

}  // namespace host_kit
