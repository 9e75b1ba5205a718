#include "apps/jni/host_services.h"

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/log.h"
#include "platform/jni/jni_asset_source.h"
#include "platform/jni/jni_audio.h"
#include "platform/jni/jni_global_ref.h"
#include "platform/jni/jni_helper.h"
#include "platform/scene/director.h"
#include "platform/store/key_value_store.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"

namespace host_kit {
namespace {

// The store file inside the host's files directory.
constexpr const char* kStoreFile = "progress.db";

struct State {
  bool assets = false, audio = false, store = false;
  engine::jni::GlobalRef onGameEnd;
  bool endReported = false;
  shell::GameSettings settings;
};

State& state() {
  static State s;
  return s;
}

jfieldID hostField(JNIEnv* env, jobject host, const char* name, const char* signature) {
  jclass cls = env->GetObjectClass(host);
  jfieldID field = env->GetFieldID(cls, name, signature);
  env->DeleteLocalRef(cls);
  if (!field) {
    engine::jni::clearPendingException(env);
    engine::log("host: GameHost has no field %s %s", name, signature);
  }
  return field;
}

jobject objectField(JNIEnv* env, jobject host, const char* name, const char* signature) {
  jfieldID field = hostField(env, host, name, signature);
  return field ? env->GetObjectField(host, field) : nullptr;
}

bool booleanField(JNIEnv* env, jobject host, const char* name, bool otherwise) {
  jfieldID field = hostField(env, host, name, "Z");
  return field ? env->GetBooleanField(host, field) == JNI_TRUE : otherwise;
}

void installStore(const std::string& filesDir) {
  auto& director = engine::Director::shared();
  if (filesDir.empty()) {
    engine::log("host: no files directory given; progress is kept for this run only");
    return;
  }
  const std::filesystem::path path = std::filesystem::path(filesDir) / kStoreFile;
  if (state().store) {
    // One process, one store: a later activity's directory is the same one.
    if (director.store().path() != path)
      engine::log("host: progress stays in %s, not %s", director.store().path().string().c_str(),
                  path.string().c_str());
    return;
  }
  if (director.view()) {
    engine::log("host: the game was launched before GameLib.install; progress is kept for this run only");
    return;
  }
  director.setStore(engine::SqliteStore::open(path));
  state().store = true;
}

}  // namespace

void install(JNIEnv* env, jobject host) {
  auto& director = engine::Director::shared();
  State& s = state();

  jobject reader = objectField(env, host, "assets", "Lcom/tracegame/AssetReader;");
  if (auto assets = engine::jni::makeHostAssetSource(env, reader)) {
    director.setAssets(std::move(assets));
    s.assets = true;
  }
  if (reader) env->DeleteLocalRef(reader);

  jobject sink = objectField(env, host, "audio", "Lcom/tracegame/AudioSink;");
  // A sink that cannot be used is no sound rather than the old activity's sink.
  director.audio().setBackend(engine::jni::makeHostAudio(env, sink), director.assets());
  s.audio = true;
  if (sink) env->DeleteLocalRef(sink);

  auto dir = static_cast<jstring>(objectField(env, host, "filesDir", "Ljava/lang/String;"));
  installStore(engine::jni::jstringToUtf8(env, dir));
  if (dir) env->DeleteLocalRef(dir);

  jobject onEnd = objectField(env, host, "onGameEnd", "Ljava/lang/Runnable;");
  s.onGameEnd = engine::jni::GlobalRef(env, onEnd);
  if (onEnd) env->DeleteLocalRef(onEnd);

  s.settings.strokeGuide = booleanField(env, host, "strokeGuide", s.settings.strokeGuide);
  if (booleanField(env, host, "cursiveLetters", false)) s.settings.letters = shell::GameSettings::Letters::Cursive;
}

const shell::GameSettings& settings() { return state().settings; }

void ensureInstalled() {
  auto& director = engine::Director::shared();
  State& s = state();
  if (!s.assets) {
    engine::log("host: no asset reader was installed (GameLib.install); no pictures, fonts or sounds");
    director.setAssets(engine::makeEmptyAssetSource());
    s.assets = true;
  }
  if (!s.audio) {
    engine::log("host: no audio sink was installed (GameLib.install); sound is off");
    director.audio().setBackend(nullptr, director.assets());
    s.audio = true;
  }
  if (!s.store && !director.view()) {
    engine::log("host: no files directory was installed (GameLib.install); progress is kept for this run only");
    director.setStore(engine::MemoryStore::create());
    s.store = true;
  }
}

void reportEnd(JNIEnv* env) {
  State& s = state();
  if (s.endReported || !engine::Director::shared().hasEnded()) return;
  s.endReported = true;
  if (!s.onGameEnd) return;
  jmethodID run = engine::jni::methodOf(env, s.onGameEnd.get(), "run", "()V");
  if (!run) return;
  engine::log("host: the game ended; telling the host");
  env->CallVoidMethod(s.onGameEnd.get(), run);
  engine::jni::clearPendingException(env);
}

void forgetForBenchmarks() { state() = State{}; }

}  // namespace host_kit
