#pragma once
// The host's GL thread and the calls that reach the library from other threads. The engine,
// its GL context and the host's sink belong to one thread: the one that made the first
// nativeInit after an install. Input and lifecycle calls from any other thread are queued and
// run on the GL thread at its next frame, in the order they came; nativeInit and nativeRender
// from another thread are refused with a log line. Every call that runs engine code holds the
// entry lock, which install and uninstall take too.
#include <jni.h>

#include <functional>
#include <mutex>

namespace host_kit::gl_thread {

using Call = std::function<void(JNIEnv*)>;

std::unique_lock<std::recursive_mutex> lockEntries();

// nativeInit: notes the calling thread as the GL thread when none is noted. False, with a log
// line naming the call and the thread, when another thread is the GL thread.
bool adopt(JNIEnv* env, const char* call);
// nativeRender: false, with that log line, when the calling thread is not the GL thread.
bool check(JNIEnv* env, const char* call);
bool isCurrent();
// install and uninstall: no thread is the GL thread until the next nativeInit; what was
// queued for the old one is dropped.
void forget();

// Runs `call` now when this is the GL thread (after what was queued before it), else queues it.
void runOrQueue(JNIEnv* env, const char* name, Call call);
// On the GL thread, with the entry lock held: runs what other threads queued, in order.
void runQueued(JNIEnv* env);

}  // namespace host_kit::gl_thread
