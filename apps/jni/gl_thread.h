#pragma once
// The host's GL thread and the calls that reach the library from other threads. The engine,
// its GL context and the host's sink belong to one thread: the one that made the first
// nativeInit after an install. Input and lifecycle calls from any other thread are queued and
// run on the GL thread at its next frame, in the order they came; nativeInit and nativeRender
// from another thread are refused with a log line. Every call that runs engine code holds the
// entry lock, which install and uninstall take too.
//
// Nothing queued is dropped: once kMaxQueued calls wait (a GL thread that draws no frame), a
// move is merged into the move queued last (each touch id keeps its latest position), and
// every other call (begin, end, cancel, back, pause, resume, low memory) is still queued.
#include <jni.h>

#include <cstddef>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "platform/app/host_input.h"

namespace host_kit::gl_thread {

using Call = std::function<void(JNIEnv*)>;
using Touches = std::vector<engine::host::TouchInput>;
using MoveCall = std::function<void(JNIEnv*, std::span<const engine::host::TouchInput>)>;

inline constexpr size_t kMaxQueued = 4096;

// What became of a call.
enum class Queued {
  No,        // it ran at once, on the GL thread
  Yes,       // queued behind others: a frame was asked for already
  FirstOne,  // queued with nothing before it: the GL thread must be asked for a frame
};

std::unique_lock<std::recursive_mutex> lockEntries();

// nativeInit: notes the calling thread as the GL thread when none is noted. False, with a log
// line naming the call and the thread, when another thread is the GL thread.
bool adopt(JNIEnv* env, const char* call);
// nativeRender: false, with that log line, when the calling thread is not the GL thread.
bool check(JNIEnv* env, const char* call);
bool isCurrent();
// Another thread than the caller is the GL thread (false while none is known).
bool isOther();
// install and uninstall: no thread is the GL thread until the next nativeInit; what was
// queued for the old one is dropped.
void forget();

// Runs `call` now when this is the GL thread (after what was queued before it), else queues it.
Queued runOrQueue(JNIEnv* env, const char* name, Call call);
// The same for a move, which a full queue merges into the move queued last.
Queued runOrQueueMove(JNIEnv* env, Touches touches, MoveCall call);
// On the GL thread, with the entry lock held: runs what other threads queued, in order.
void runQueued(JNIEnv* env);

}  // namespace host_kit::gl_thread
