#include "apps/jni/gl_thread.h"

#include <atomic>
#include <deque>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>

#include "platform/base/log.h"

namespace host_kit::gl_thread {
namespace {

// More than a few seconds of input with no frame is a host that stopped drawing.
constexpr size_t kMaxQueued = 4096;

struct Queued {
  const char* name;
  Call call;
};

struct Gate {
  // Recursive: a host callback (the end-of-game action) may call install or uninstall.
  std::recursive_mutex entries;
  std::atomic<std::thread::id> glThread{};
  std::string glThreadName;  // under `entries`

  std::mutex queueMutex;
  std::deque<Queued> queue;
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
  const std::string gl = gate().glThreadName;
  engine::log("GameLib.%s refused on thread \"%s\": the GL thread is \"%s\"", call, threadName(env).c_str(),
              gl.empty() ? "not known before nativeInit" : gl.c_str());
}

}  // namespace

std::unique_lock<std::recursive_mutex> lockEntries() { return std::unique_lock(gate().entries); }

bool adopt(JNIEnv* env, const char* call) {
  Gate& g = gate();
  const std::thread::id self = std::this_thread::get_id();
  if (g.glThread.load() == std::thread::id()) {
    g.glThread = self;
    g.glThreadName = threadName(env);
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

void forget() {
  Gate& g = gate();
  g.glThread = std::thread::id();
  g.glThreadName.clear();
  std::lock_guard lock(g.queueMutex);
  g.queue.clear();
  g.anyQueued = false;
  g.toldAbout.clear();
  g.overflowTold = false;
}

void runOrQueue(JNIEnv* env, const char* name, Call call) {
  Gate& g = gate();
  if (isCurrent()) {
    auto lock = lockEntries();
    // An install may have come in between: then this is no longer the GL thread.
    if (isCurrent()) {
      runQueued(env);
      call(env);
      return;
    }
  }
  bool tell = false, overflow = false;
  {
    std::lock_guard lock(g.queueMutex);
    if (g.queue.size() >= kMaxQueued) {
      overflow = !std::exchange(g.overflowTold, true);
    } else {
      g.queue.push_back({name, std::move(call)});
      g.anyQueued = true;
      tell = g.toldAbout.insert(std::this_thread::get_id()).second;
    }
  }
  if (overflow) engine::log("GameLib: %zu calls wait for a GL thread that draws no frame; later ones are dropped", kMaxQueued);
  if (tell)
    engine::log("GameLib.%s on thread \"%s\", not the GL thread: queued for its next frame (and so are its later calls)",
                name, threadName(env).c_str());
}

void runQueued(JNIEnv* env) {
  Gate& g = gate();
  if (!g.anyQueued.load()) return;
  std::deque<Queued> calls;
  {
    std::lock_guard lock(g.queueMutex);
    calls.swap(g.queue);
    g.anyQueued = false;
    g.overflowTold = false;
  }
  for (Queued& q : calls) q.call(env);
}

}  // namespace host_kit::gl_thread
