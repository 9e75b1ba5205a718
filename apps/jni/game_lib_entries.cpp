// Natives of com.tracegame.GameLib: the host's GL thread drives the game through these.
#include <jni.h>

#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include <EGL/egl.h>

#include <memory>

#include "apps/jni/host_services.h"
#include "platform/app/host_input.h"
#include "platform/base/log.h"
#include "platform/jni/jni_helper.h"
#include "platform/render/gl_renderer.h"
#include "platform/scene/director.h"
#include "shell/native_entry.h"

namespace {

using Clock = std::chrono::steady_clock;

// When the previous frame ran; cleared while paused so that the time away is not replayed.
std::optional<Clock::time_point>& lastFrame() {
  static std::optional<Clock::time_point> at;
  return at;
}

double secondsSinceLastFrame() {
  const Clock::time_point now = Clock::now();
  const std::optional<Clock::time_point> previous = lastFrame();
  lastFrame() = now;
  return previous ? std::chrono::duration<double>(now - *previous).count() : 0.0;
}

// Before the first launch: draw with GL when the host made its context current (an Android
// surface), else nothing (a JVM without a surface, as in the tests).
void installRenderer() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::unique_ptr<engine::Renderer> renderer;
  if (eglGetCurrentContext() != EGL_NO_CONTEXT) renderer = engine::makeGlRenderer();
  engine::Director::shared().setRenderer(renderer ? std::move(renderer) : engine::makeNullRenderer());
}

void oneTouch(JNIEnv*, jint id, jfloat x, jfloat y,
              void (*deliver)(std::span<const engine::host::TouchInput>)) {
  const engine::host::TouchInput touch{int(id), float(x), float(y)};
  deliver(std::span(&touch, 1));
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeInstall(JNIEnv* env, jclass gameLib, jobject host) {
  // In case the load hook could not see GameLib: the host's own class loader, from its first call.
  engine::jni::keepClassLoaderOf(env, gameLib);
  if (host) host_kit::install(env, host);
}

JNIEXPORT jdouble JNICALL Java_com_tracegame_GameLib_nativeFrameInterval(JNIEnv*, jclass) {
  return engine::Director::shared().animationInterval();
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeInit(JNIEnv* env, jclass, jint width,
                                                             jint height) {
  lastFrame().reset();
  installRenderer();
  host_kit::ensureInstalled();
  shell::nativeInit(int(width), int(height), host_kit::settings());
  host_kit::reportEnd(env);
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeRender(JNIEnv* env, jclass) {
  engine::host::frame(secondsSinceLastFrame());
  host_kit::reportEnd(env);
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeTouchesBegin(JNIEnv* env, jclass, jint id,
                                                                     jfloat x, jfloat y) {
  oneTouch(env, id, x, y, engine::host::touchesBegan);
  host_kit::reportEnd(env);
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeTouchesMove(JNIEnv* env, jclass,
                                                                    jintArray ids, jfloatArray xs,
                                                                    jfloatArray ys) {
  if (!ids || !xs || !ys) return;
  const jsize count = env->GetArrayLength(ids);
  if (env->GetArrayLength(xs) != count || env->GetArrayLength(ys) != count) {
    engine::log("touches moved: %d ids but %d x and %d y values; ignored", int(count),
                int(env->GetArrayLength(xs)), int(env->GetArrayLength(ys)));
    return;
  }
  if (count == 0) return;
  jint* idValues = env->GetIntArrayElements(ids, nullptr);
  jfloat* xValues = env->GetFloatArrayElements(xs, nullptr);
  jfloat* yValues = env->GetFloatArrayElements(ys, nullptr);
  if (idValues && xValues && yValues) {
    std::vector<engine::host::TouchInput> touches(static_cast<size_t>(count));
    for (jsize i = 0; i < count; ++i)
      touches[size_t(i)] = {int(idValues[i]), float(xValues[i]), float(yValues[i])};
    // Release before dispatch: a handler may call back into Java.
    env->ReleaseIntArrayElements(ids, idValues, JNI_ABORT);
    env->ReleaseFloatArrayElements(xs, xValues, JNI_ABORT);
    env->ReleaseFloatArrayElements(ys, yValues, JNI_ABORT);
    engine::host::touchesMoved(touches);
    host_kit::reportEnd(env);
    return;
  }
  if (idValues) env->ReleaseIntArrayElements(ids, idValues, JNI_ABORT);
  if (xValues) env->ReleaseFloatArrayElements(xs, xValues, JNI_ABORT);
  if (yValues) env->ReleaseFloatArrayElements(ys, yValues, JNI_ABORT);
  env->ExceptionClear();  // out of memory: drop this move rather than crash
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeTouchesEnd(JNIEnv* env, jclass, jint id,
                                                                   jfloat x, jfloat y) {
  oneTouch(env, id, x, y, engine::host::touchesEnded);
  host_kit::reportEnd(env);
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeKeyBack(JNIEnv* env, jclass) {
  engine::host::backKey();
  host_kit::reportEnd(env);
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeOnPause(JNIEnv*, jclass) {
  lastFrame().reset();
  engine::host::enterBackground();
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeOnResume(JNIEnv*, jclass) {
  lastFrame().reset();
  engine::host::enterForeground();
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeOnLowMemory(JNIEnv*, jclass) { engine::host::lowMemory(); }

}  // extern "C"
