#include "apps/jni/gl_thread.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>

#include "platform/base/log.h"

namespace host_kit::gl_thread {
namespace {

// One queued call; a move keeps its touches as data, so that a full queue can merge moves.
struct Entry {
  const char* name;
  Call call;
  Touches moves;
  MoveCall moveCall;

  bool isMove() const { return bool(moveCall); }
  void run(JNIEnv* env) const {
    if (moveCall) moveCall(env, moves);
    else call(env);
  }
};

// The later move's positions over the earlier one's, per touch id.
void mergeMoves(Touches& into, const Touches& later) {
  for (const auto& t : later) {
    auto same = std::find_if(into.begin(), into.end(), [&](const auto& u) { return u.id == t.id; });
    if (same != into.end()) *same = t;
    else into.push_back(t);
  }
}

struct Gate {
  // Recursive: a host callback (the end-of-game action) may call install or uninstall.
  std::recursive_mutex entries;
  std::atomic<std::thread::id> glThread{};
  std::mutex nameMutex;  // a refusal reads the name without the entry lock
  std::string glThreadName;

  std::mutex queueMutex;
  std::deque<Entry> queue;
  std::atomic<bool> anyQueued{false};
  std::unordered_set<std::thread::id> toldAbout;  // threads whose queued calls were logged
  bool overflowTold = false;
};

Gate& gate() {
  static Gate g;
  return g;
}

// The Java name of the calling thread ("main", "GLThread 12"), for the log.
std::string threadName(JNIEnv* env) {
  std::string name = "?";
  jclass threadClass = env->FindClass("java/lang/Thread");
  jmethodID current = threadClass ? env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;") : nullptr;
  jmethodID getName = current ? env->GetMethodID(threadClass, "getName", "()Ljava/lang/String;") : nullptr;
  jobject thread = getName ? env->CallStaticObjectMethod(threadClass, current) : nullptr;
  jstring text = nullptr;
  if (!env->ExceptionCheck() && thread) text = static_cast<jstring>(env->CallObjectMethod(thread, getName));
  if (!env->ExceptionCheck() && text) {
    if (const char* utf = env->GetStringUTFChars(text, nullptr)) {
      name = utf;
      env->ReleaseStringUTFChars(text, utf);
    }
  }
  env->ExceptionClear();
  if (text) env->DeleteLocalRef(text);
  if (thread) env->DeleteLocalRef(thread);
  if (threadClass) env->DeleteLocalRef(threadClass);
  return name;
}

void refuse(JNIEnv* env, const char* call) {
  std::string gl;
  {
    std::lock_guard lock(gate().nameMutex);
    gl = gate().glThreadName;
  }
  engine::log("GameLib.%s refused on thread \"%s\": the GL thread is \"%s\"", call, threadName(env).c_str(),
              gl.empty() ? "not known before nativeInit" : gl.c_str());
}

}  // namespace

std::unique_lock<std::recursive_mutex> lockEntries() { return std::unique_lock(gate().entries); }

bool adopt(JNIEnv* env, const char* call) {
  Gate& g = gate();
  const std::thread::id self = std::this_thread::get_id();
  if (g.glThread.load() == std::thread::id()) {
    std::string name = threadName(env);
    std::lock_guard lock(g.nameMutex);
    g.glThread = self;
    g.glThreadName = std::move(name);
    return true;
  }
  if (g.glThread.load() == self) return true;
  refuse(env, call);
  return false;
}

bool check(JNIEnv* env, const char* call) {
  if (isCurrent()) return true;
  refuse(env, call);
  return false;
}

bool isCurrent() { return gate().glThread.load() == std::this_thread::get_id(); }

bool isOther() {
  const std::thread::id gl = gate().glThread.load();
  return gl != std::thread::id() && gl != std::this_thread::get_id();
}

void forget() {
  Gate& g = gate();
  {
    std::lock_guard lock(g.nameMutex);
    g.glThread = std::thread::id();
    g.glThreadName.clear();
  }
  std::lock_guard lock(g.queueMutex);
  g.queue.clear();
  g.anyQueued = false;
  g.toldAbout.clear();
  g.overflowTold = false;
}

namespace {

Queued runOrQueueEntry(JNIEnv* env, Entry entry) {
  Gate& g = gate();
  const char* name = entry.name;
  if (isCurrent()) {
    auto lock = lockEntries();
    // An install may have come in between: then this is no longer the GL thread.
    if (isCurrent()) {
      runQueued(env);
      entry.run(env);
      return Queued::No;
    }
  }
  bool tell = false, full = false;
  Queued queued = Queued::Yes;
  {
    std::lock_guard lock(g.queueMutex);
    if (g.queue.empty()) queued = Queued::FirstOne;
    if (entry.isMove() && g.queue.size() >= kMaxQueued && g.queue.back().isMove()) {
      mergeMoves(g.queue.back().moves, entry.moves);
      full = !std::exchange(g.overflowTold, true);
    } else {
      g.queue.push_back(std::move(entry));
      g.anyQueued = true;
    }
    tell = g.toldAbout.insert(std::this_thread::get_id()).second;
  }
  if (full)
    engine::log("GameLib: %zu calls wait for the GL thread's next frame; later moves are merged (the latest per touch), "
                "other calls are all kept", kMaxQueued);
  if (tell)
    engine::log("GameLib.%s on thread \"%s\", not the GL thread: queued for its next frame (and so are its later calls)",
                name, threadName(env).c_str());
  return queued;
}

}  // namespace

Queued runOrQueue(JNIEnv* env, const char* name, Call call) { return runOrQueueEntry(env, {name, std::move(call), {}, {}}); }

Queued runOrQueueMove(JNIEnv* env, Touches touches, MoveCall call) {
  return runOrQueueEntry(env, {"nativeTouchesMove", {}, std::move(touches), std::move(call)});
}

void runQueued(JNIEnv* env) {
  Gate& g = gate();
  if (!g.anyQueued.load()) return;
  std::deque<Entry> calls;
  {
    std::lock_guard lock(g.queueMutex);
    calls.swap(g.queue);
    g.anyQueued = false;
    g.overflowTold = false;
  }
  for (const Entry& e : calls) e.run(env);
}

}  // namespace host_kit::gl_thread
