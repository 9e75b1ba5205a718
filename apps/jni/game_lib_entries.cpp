// Natives of com.tracegame.GameLib: the host's GL thread drives the game through these.
#include <jni.h>

#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include <EGL/egl.h>

#include <cstdlib>
#include <memory>

#include "platform/app/host_input.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/scene/director.h"
#include "platform/store/key_value_store.h"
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
// surface), else nothing (a JVM without a surface, as in the tests); keep progress where the
// host said ($TRACEGAME_STORE), else for this run only.
void installServices() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  auto& director = engine::Director::shared();
  std::unique_ptr<engine::Renderer> renderer;
  if (eglGetCurrentContext() != EGL_NO_CONTEXT) renderer = engine::makeGlRenderer();
  director.setRenderer(renderer ? std::move(renderer) : engine::makeNullRenderer());
  director.setAudio(std::make_unique<engine::Audio>(std::make_unique<engine::RecordingAudio>(), director.assetRoot()));
  const char* store = std::getenv("TRACEGAME_STORE");
  if (store && *store) {
    director.setStore(engine::KeyValueStore::open(store));
  } else {
    engine::log("host: no TRACEGAME_STORE given; progress is kept for this run only");
    director.setStore(engine::KeyValueStore::openInMemory());
  }
}

void oneTouch(JNIEnv*, jint id, jfloat x, jfloat y,
              void (*deliver)(std::span<const engine::host::TouchInput>)) {
  const engine::host::TouchInput touch{int(id), float(x), float(y)};
  deliver(std::span(&touch, 1));
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeInit(JNIEnv*, jclass, jint width,
                                                             jint height) {
  lastFrame().reset();
  installServices();
  shell::nativeInit(int(width), int(height));
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeRender(JNIEnv*, jclass) {
  engine::host::frame(secondsSinceLastFrame());
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeTouchesBegin(JNIEnv* env, jclass, jint id,
                                                                     jfloat x, jfloat y) {
  oneTouch(env, id, x, y, engine::host::touchesBegan);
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
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeKeyBack(JNIEnv*, jclass) {
  engine::host::backKey();
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeOnPause(JNIEnv*, jclass) {
  lastFrame().reset();
  engine::host::enterBackground();
}

JNIEXPORT void JNICALL Java_com_tracegame_GameLib_nativeOnResume(JNIEnv*, jclass) {
  lastFrame().reset();
  engine::host::enterForeground();
}

}  // extern "C"
