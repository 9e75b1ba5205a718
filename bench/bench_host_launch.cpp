// Launch to first frame through the JVM host kit with the assets in a jar (as an APK holds
// them), next to the same launch with the assets read from the file system, and a relaunch after
// the game ended (a new install and nativeInit in the same process). Also a 100-point move on a
// board through the natives' entry (thread check, entry lock) next to the same move handed
// straight to the engine. The JVM runs in this process; GameLib's natives are bound to the
// library's own entry code.
#include <benchmark/benchmark.h>
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/jni/host_services.h"
#include "platform/app/host_input.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/jni/jni_helper.h"
#include "platform/scene/director.h"
#include "platform/scene/gl_view.h"
#include "platform/store/key_value_store.h"
#include "platform/store/sqlite_store.h"
#include "shell/game_globals.h"
#include "shell/native_entry.h"
#include "shell/native_entry_testing.h"
#include "tracing/tracing_scene.h"

extern "C" {
void Java_com_tracegame_GameLib_nativeInstall(JNIEnv*, jclass, jobject);
jdouble Java_com_tracegame_GameLib_nativeFrameInterval(JNIEnv*, jclass);
void Java_com_tracegame_GameLib_nativeInit(JNIEnv*, jclass, jint, jint);
void Java_com_tracegame_GameLib_nativeRender(JNIEnv*, jclass);
void Java_com_tracegame_GameLib_nativeTouchesBegin(JNIEnv*, jclass, jint, jfloat, jfloat);
void Java_com_tracegame_GameLib_nativeTouchesMove(JNIEnv*, jclass, jintArray, jfloatArray, jfloatArray);
}

namespace {

namespace fs = std::filesystem;

struct Jvm {
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  jclass gameLib = nullptr;
  jclass host = nullptr;
  jmethodID launch = nullptr;
  std::string error;

  Jvm() {
    std::string classPath = std::string("-Djava.class.path=") + TRACEGAME_BENCH_CLASSPATH;
    JavaVMOption options[] = {{classPath.data(), nullptr}};
    JavaVMInitArgs args{JNI_VERSION_1_8, 1, options, JNI_FALSE};
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
      error = "no JVM";
      return;
    }
    engine::jni::setJavaVM(vm);
    gameLib = env->FindClass("com/tracegame/GameLib");
    const JNINativeMethod natives[] = {
        {const_cast<char*>("nativeInstall"), const_cast<char*>("(Lcom/tracegame/GameHost;)V"),
         reinterpret_cast<void*>(&Java_com_tracegame_GameLib_nativeInstall)},
        {const_cast<char*>("nativeFrameInterval"), const_cast<char*>("()D"),
         reinterpret_cast<void*>(&Java_com_tracegame_GameLib_nativeFrameInterval)},
        {const_cast<char*>("nativeInit"), const_cast<char*>("(II)V"),
         reinterpret_cast<void*>(&Java_com_tracegame_GameLib_nativeInit)},
        {const_cast<char*>("nativeRender"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&Java_com_tracegame_GameLib_nativeRender)},
    };
    if (!gameLib || env->RegisterNatives(gameLib, natives, 4) != 0) {
      error = "GameLib's natives cannot be bound";
      return;
    }
    engine::jni::keepClassLoaderOf(env, gameLib);
    host = env->FindClass("com/tracegame/bench/LaunchHost");
    jmethodID open = host ? env->GetStaticMethodID(host, "open", "(Ljava/lang/String;)V") : nullptr;
    launch = host ? env->GetStaticMethodID(host, "launch", "(Ljava/lang/String;)V") : nullptr;
    if (!open || !launch) {
      error = "no LaunchHost";
      return;
    }
    env->CallStaticVoidMethod(host, open, env->NewStringUTF(TRACEGAME_BENCH_ASSETS_JAR));
    if (env->ExceptionCheck()) {
      env->ExceptionDescribe();
      error = "the assets jar cannot be opened";
    }
  }

  void launchFrom(const fs::path& filesDir) {
    jstring dir = env->NewStringUTF(filesDir.c_str());
    env->CallStaticVoidMethod(host, launch, dir);
    env->DeleteLocalRef(dir);
    if (env->ExceptionCheck()) env->ExceptionDescribe();
  }
};

Jvm& jvm() {
  static Jvm j;
  return j;
}

void freshEngine() {
  auto& d = engine::Director::shared();
  d.reset();
  d.setStore(nullptr);
  engine::GLView::shared().reset();
  shell::resetLaunchForTests();
  shell::resetGameGlobals();
  host_kit::forgetForBenchmarks();
}

fs::path filesDir(const char* name) {
  const fs::path dir = fs::temp_directory_path() / ("bench-host-launch-" + std::to_string(::getpid())) / name;
  fs::create_directories(dir);
  return dir;
}

// The assets as files, the store in a directory: what the desktop and headless hosts do.
void launchFromFileSystem(const fs::path& dir) {
  auto& d = engine::Director::shared();
  d.setAssetRoot(TRACEGAME_BENCH_ASSETS_DIR);
  d.setAudio(std::make_unique<engine::Audio>(std::make_unique<engine::RecordingAudio>(), d.assets()));
  d.setStore(engine::SqliteStore::open(dir / "progress.db"));
  shell::nativeInit(1280, 720);
  d.mainLoop(1.0 / 60);
}

template <typename Launch>
void benchLaunch(benchmark::State& state, const char* name, Launch launch) {
  engine::setLogToStderr(false);
  const fs::path dir = filesDir(name);
  freshEngine();
  launch(dir);  // the first launch seeds the store; the timed ones are later launches
  for (auto _ : state) {
    state.PauseTiming();
    freshEngine();
    state.ResumeTiming();
    launch(dir);
    benchmark::DoNotOptimize(engine::Director::shared().runningScene());
  }
  freshEngine();
  fs::remove_all(dir.parent_path());
}

void BM_LaunchFromFileSystem(benchmark::State& state) { benchLaunch(state, "files", launchFromFileSystem); }
BENCHMARK(BM_LaunchFromFileSystem)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The game has ended (the back key on the home screen); the next install and nativeInit start a new one.
void BM_RelaunchThroughJvmHostFromJar(benchmark::State& state) {
  if (!jvm().error.empty()) {
    state.SkipWithError(jvm().error.c_str());
    return;
  }
  engine::setLogToStderr(false);
  const fs::path dir = filesDir("relaunch");
  freshEngine();
  jvm().launchFrom(dir);
  for (auto _ : state) {
    state.PauseTiming();
    engine::Director::shared().end();
    state.ResumeTiming();
    jvm().launchFrom(dir);
    benchmark::DoNotOptimize(engine::Director::shared().runningScene());
  }
  freshEngine();
  fs::remove_all(dir.parent_path());
}
BENCHMARK(BM_RelaunchThroughJvmHostFromJar)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A finger on A's board going back and forth 100 points (125 view pixels at 1280 x 720).
template <typename Move>
void benchMove(benchmark::State& state, Move move) {
  if (!jvm().error.empty()) {
    state.SkipWithError(jvm().error.c_str());
    return;
  }
  engine::setLogToStderr(false);
  const fs::path dir = filesDir("move");
  freshEngine();
  jvm().launchFrom(dir);
  auto& d = engine::Director::shared();
  alphabetCNT = 1;
  d.replaceScene(DrawCapitalA::scene());
  for (int i = 0; i < 3; ++i) d.mainLoop(1.0 / 60);
  JNIEnv* env = jvm().env;
  jintArray ids = env->NewIntArray(1);
  jfloatArray xs = env->NewFloatArray(1), ys = env->NewFloatArray(1);
  const float y = 360;
  Java_com_tracegame_GameLib_nativeTouchesBegin(env, jvm().gameLib, 0, 500, y);
  bool right = true;
  for (auto _ : state) {
    const float x = right ? 625.f : 500.f;
    right = !right;
    env->SetFloatArrayRegion(xs, 0, 1, &x);
    env->SetFloatArrayRegion(ys, 0, 1, &y);
    move(env, ids, xs, ys);
  }
  env->DeleteLocalRef(ids);
  env->DeleteLocalRef(xs);
  env->DeleteLocalRef(ys);
  freshEngine();
  fs::remove_all(dir.parent_path());
}

void BM_Move100PointsThroughTheEntry(benchmark::State& state) {
  benchMove(state, [](JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys) {
    Java_com_tracegame_GameLib_nativeTouchesMove(env, jvm().gameLib, ids, xs, ys);
  });
}
BENCHMARK(BM_Move100PointsThroughTheEntry)->Unit(benchmark::kMicrosecond);

// The arrays read as the entry reads them, the touch handed to the engine with no thread check.
void BM_Move100PointsStraightToTheEngine(benchmark::State& state) {
  benchMove(state, [](JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys) {
    jint id = 0;
    float x = 0, y = 0;
    env->GetIntArrayRegion(ids, 0, 1, &id);
    env->GetFloatArrayRegion(xs, 0, 1, &x);
    env->GetFloatArrayRegion(ys, 0, 1, &y);
    const engine::host::TouchInput touch{int(id), x, y};
    engine::host::touchesMoved(std::span(&touch, 1));
  });
}
BENCHMARK(BM_Move100PointsStraightToTheEngine)->Unit(benchmark::kMicrosecond);

void BM_LaunchThroughJvmHostFromJar(benchmark::State& state) {
  if (!jvm().error.empty()) {
    state.SkipWithError(jvm().error.c_str());
    return;
  }
  benchLaunch(state, "jar", [](const fs::path& dir) { jvm().launchFrom(dir); });
}
BENCHMARK(BM_LaunchThroughJvmHostFromJar)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
