// Natives of com.tracegame.GameLib. The GL thread (the one of the first nativeInit after an
// install) drives the game; input and lifecycle calls from other threads wait for its next
// frame (gl_thread.h).
#include <jni.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <EGL/egl.h>

#include "apps/jni/gl_thread.h"
#include "apps/jni/host_services.h"
#include "platform/app/host_input.h"
#include "platform/base/log.h"
#include "platform/jni/jni_helper.h"
#include "platform/render/egl_back_buffer.h"
#include "platform/render/gl_renderer.h"
#include "platform/scene/director.h"
#include "shell/native_entry.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::host::TouchInput;
using Touches = std::vector<TouchInput>;
namespace gl_thread = host_kit::gl_thread;

// A moment on the clock the frames are timed by: the host's, when it gave one, else the library's.
struct Stamp {
  int64_t nanos = 0;
  bool hostClock = false;
};

Stamp now(JNIEnv* env) {
  if (const auto host = host_kit::hostClockNanos(env)) return {*host, true};
  return {std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(), false};
}

// When the previous frame (or catch-up) ran; cleared while paused so that the time away is not
// replayed.
std::optional<Stamp>& lastFrame() {
  static std::optional<Stamp> at;
  return at;
}

double secondsSinceLastFrame(JNIEnv* env) {
  const Stamp at = now(env);
  const std::optional<Stamp> previous = lastFrame();
  lastFrame() = at;
  // Two clocks have no common origin: a switch between them counts no time.
  if (!previous || previous->hostClock != at.hostClock) return 0.0;
  return double(at.nanos - previous->nanos) / 1e9;
}

// GameLib.nativeRender's answer: nanoseconds until the game needs its next frame, 0 for at
// once, or kNoFrameNeeded until input or a lifecycle call.
constexpr jlong kNoFrameNeeded = -1;
jlong nextFrameNanos() {
  const std::optional<double> seconds = engine::Director::shared().secondsUntilNextFrame();
  if (!seconds) return kNoFrameNeeded;
  // Rounded up: a wake a little early would find the timer not yet due.
  return jlong(std::ceil(std::min(*seconds, 1e9) * 1e9));
}

// Draw with GL when the host made its context current (an Android surface), else nothing (a
// JVM without a surface, as in the tests).
std::unique_ptr<engine::Renderer> rendererForCurrentContext() {
  std::unique_ptr<engine::Renderer> renderer;
  if (eglGetCurrentContext() != EGL_NO_CONTEXT) renderer = engine::makeGlRenderer();
  return renderer ? std::move(renderer) : engine::makeNullRenderer();
}

// Whether the renderer's GL objects live in the context current now: the renderer's own mark,
// never the context's handle or an object's name, which a new context may reuse.
bool rendererOwnsCurrentContext() {
  return eglGetCurrentContext() != EGL_NO_CONTEXT && engine::Director::shared().renderer().ownsCurrentContext();
}

// The view's surface, which GLSurfaceView swaps after every nativeRender.
engine::EglBackBuffer& backBuffer() {
  static engine::EglBackBuffer buffer(engine::eglCallTable(), engine::EglBackBuffer::Swapper::Host);
  return buffer;
}

void init(int width, int height) {
  auto& director = engine::Director::shared();
  // nativeInit comes with every new surface and every resize.
  backBuffer().surfaceChanged();
  const bool newGame = director.hasEnded();
  if (newGame && !host_kit::hasPendingInstall()) {
    engine::log("GameLib.nativeInit: the game has ended; GameLib.install starts a new one");
    return;
  }
  lastFrame().reset();
  static bool launched = false;
  const bool contextKept = rendererOwnsCurrentContext();
  // Objects of a context that has gone are forgotten, never deleted: their names may be the
  // new context's.
  if (launched && !contextKept) director.renderer().contextLost();
  if (!launched) {
    launched = true;
    director.setRenderer(rendererForCurrentContext());
  } else if (newGame) {
    // A new game draws with a renderer of its own, in the context current now.
    shell::clearEndedGame();
    director.setRenderer(rendererForCurrentContext());
  }
  director.renderer().setFrameDamageListener([](const engine::PixelBox& damage) { backBuffer().frameDamage(damage); });
  host_kit::takeOverInstall(newGame);
  // GLSurfaceView calls again on every resize, with the context kept: nothing to reload then.
  if (contextKept && !newGame && director.view()) shell::surfaceChanged(width, height);
  else shell::nativeInit(width, height, host_kit::settings());
}

// What every input or lifecycle call does on the GL thread around its own work. After a sleep
// the game catches up first: what came due meanwhile happens before the input.
template <typename Work>
void onGlThreadDo(JNIEnv* glEnv, Work& work) {
  engine::Director::shared().catchUp(secondsSinceLastFrame(glEnv));
  work();
  host_kit::reportToHost(glEnv);
}

// A call queued for the GL thread asks the host's view for the frame that runs it.
void wakeIfFirst(JNIEnv* env, gl_thread::Queued queued) {
  if (queued == gl_thread::Queued::FirstOne) host_kit::requestFrame(env);
}

// An input or lifecycle call: at once on the GL thread, else at its next frame.
template <typename Call>
void onGlThread(JNIEnv* env, const char* name, Call call) {
  if (host_kit::ignoredAfterUninstall(name)) return;
  wakeIfFirst(env, gl_thread::runOrQueue(env, name, [call = std::move(call)](JNIEnv* glEnv) mutable {
                onGlThreadDo(glEnv, call);
              }));
}

void touches(JNIEnv* env, const char* name, Touches list, void (*deliver)(std::span<const TouchInput>)) {
  onGlThread(env, name, [list = std::move(list), deliver] { deliver(list); });
}

// The three arrays of a multi-touch call, or none when they do not describe one touch each.
std::optional<Touches> touchArrays(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys, const char* name) {
  if (!ids || !xs || !ys) return std::nullopt;
  const jsize count = env->GetArrayLength(ids);
  if (env->GetArrayLength(xs) != count || env->GetArrayLength(ys) != count) {
    engine::log("%s: %d ids but %d x and %d y values; ignored", name, int(count), int(env->GetArrayLength(xs)),
                int(env->GetArrayLength(ys)));
    return std::nullopt;
  }
  if (count == 0) return std::nullopt;
  const auto n = static_cast<size_t>(count);
  std::vector<jint> idValues(n);
  std::vector<jfloat> xValues(n), yValues(n);
  env->GetIntArrayRegion(ids, 0, count, idValues.data());
  env->GetFloatArrayRegion(xs, 0, count, xValues.data());
  env->GetFloatArrayRegion(ys, 0, count, yValues.data());
  Touches out(n);
  for (size_t i = 0; i < out.size(); ++i) out[i] = {int(idValues[i]), float(xValues[i]), float(yValues[i])};
  return out;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeInstall(JNIEnv* env, jclass gameLib, jobject host) {
  // In case the load hook could not see GameLib: the host's own class loader, from its first call.
  engine::jni::keepClassLoaderOf(env, gameLib);
  if (!host) return;
  auto lock = gl_thread::lockEntries();
  gl_thread::forget();
  host_kit::install(env, host);
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeUninstall(JNIEnv*, jclass) {
  auto lock = gl_thread::lockEntries();
  gl_thread::forget();
  host_kit::uninstall();
}

JNIEXPORT jdouble JNICALL Java_com_tracegame_GameLib_nativeFrameInterval(JNIEnv*, jclass) {
  return engine::Director::shared().animationInterval();
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeInit(JNIEnv* env, jclass, jint width, jint height) {
  if (host_kit::ignoredAfterUninstall("nativeInit")) return;
  // A wrong thread is refused before the lock, which a slow frame on the GL thread may hold.
  if (gl_thread::isOther() && !gl_thread::check(env, "nativeInit")) return;
  auto lock = gl_thread::lockEntries();
  if (!gl_thread::adopt(env, "nativeInit")) return;
  init(int(width), int(height));
  gl_thread::runQueued(env);
  host_kit::reportToHost(env);
}

JNIEXPORT jlong JNICALL Java_com_tracegame_GameLib_nativeRender(JNIEnv* env, jclass) {
  if (host_kit::ignoredAfterUninstall("nativeRender")) return kNoFrameNeeded;
  // Refused before the lock, which a slow host callback on the GL thread may hold for long.
  if (!gl_thread::check(env, "nativeRender")) return kNoFrameNeeded;
  auto lock = gl_thread::lockEntries();
  // An install in between: no GL thread until the next nativeInit.
  if (!gl_thread::isCurrent()) return kNoFrameNeeded;
  gl_thread::runQueued(env);
  engine::Director::shared().renderer().setBackBufferAge(backBuffer().frameStarting());
  engine::host::frame(secondsSinceLastFrame(env));
  // The host swaps once this returns, whether a frame was drawn or not.
  backBuffer().frameEnded(true);
  host_kit::reportToHost(env);
  return nextFrameNanos();
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeTouchesBegin(JNIEnv* env, jclass, jint id, jfloat x, jfloat y) {
  touches(env, "nativeTouchesBegin", {{int(id), float(x), float(y)}}, engine::host::touchesBegan);
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeTouchesMove(JNIEnv* env, jclass, jintArray ids,
                                                                    jfloatArray xs, jfloatArray ys) {
  if (host_kit::ignoredAfterUninstall("nativeTouchesMove")) return;
  auto list = touchArrays(env, ids, xs, ys, "touches moved");
  if (!list) return;
  wakeIfFirst(env, gl_thread::runOrQueueMove(env, std::move(*list), [](JNIEnv* glEnv, std::span<const TouchInput> moved) {
                auto deliver = [moved] { engine::host::touchesMoved(moved); };
                onGlThreadDo(glEnv, deliver);
              }));
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeTouchesEnd(JNIEnv* env, jclass, jint id, jfloat x, jfloat y) {
  touches(env, "nativeTouchesEnd", {{int(id), float(x), float(y)}}, engine::host::touchesEnded);
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeTouchesCancel(JNIEnv* env, jclass, jint id, jfloat x,
                                                                      jfloat y) {
  touches(env, "nativeTouchesCancel", {{int(id), float(x), float(y)}}, engine::host::touchesCancelled);
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeKeyBack(JNIEnv* env, jclass) {
  onGlThread(env, "nativeKeyBack", [] { engine::host::backKey(); });
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeOnPause(JNIEnv* env, jclass) {
  onGlThread(env, "nativeOnPause", [] {
    lastFrame().reset();
    engine::host::enterBackground();
  });
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeOnResume(JNIEnv* env, jclass) {
  onGlThread(env, "nativeOnResume", [] {
    lastFrame().reset();
    engine::host::enterForeground();
  });
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeOnLowMemory(JNIEnv* env, jclass) {
  onGlThread(env, "nativeOnLowMemory", [] {
    host_kit::forgetMissingAssets();
    engine::host::lowMemory();
  });
}

}  // extern "C"
