// Launch to first frame through the JVM host kit with the assets in a jar (as an APK holds
// them), next to the same launch with the assets read from the file system. The JVM runs in
// this process; GameLib's natives are bound to the library's own entry code.
#include <benchmark/benchmark.h>
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/jni/host_services.h"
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

extern "C" {
void Java_com_tracegame_GameLib_nativeInstall(JNIEnv*, jclass, jobject);
jdouble Java_com_tracegame_GameLib_nativeFrameInterval(JNIEnv*, jclass);
void Java_com_tracegame_GameLib_nativeInit(JNIEnv*, jclass, jint, jint);
void Java_com_tracegame_GameLib_nativeRender(JNIEnv*, jclass);
}

namespace {

namespace fs = std::filesystem;

struct Jvm {
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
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
    jclass gameLib = env->FindClass("com/tracegame/GameLib");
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
