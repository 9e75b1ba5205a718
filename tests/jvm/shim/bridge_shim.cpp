// Natives of com.tracegame.test.Bridge: let a Java driver reach every host operation of the
// game and read back the log lines they wrote.
#include <jni.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "host/android_social.h"
#include "host/interstitial_pacing.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/jni/jni_helper.h"

namespace {

// Filled by the trace sink set in JNI_OnLoad and emptied by takeLog. No lock guards it, so
// operations that log must not overlap with each other or with takeLog.
std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}

// Gives an empty string when the field is absent or holds something other than text.
std::string textField(const engine::TraceFields& fields, std::string_view name) {
  for (const auto& [key, value] : fields)
    if (key == name)
      if (auto* s = std::get_if<std::string>(&value)) return *s;
  return {};
}

using Operation = void (AndroidSocial::*)();

// Holds the operations without arguments or result, which can share one member pointer type. The
// others need a native of their own further down. The keys are the names the Java driver passes,
// so they must match its spelling exactly.
const std::map<std::string, Operation>& operations() {
  static const std::map<std::string, Operation> table = {
      {"showInterstitial", &AndroidSocial::showInterstitial},
      {"showDialog", &AndroidSocial::showDialog},
      {"showInterstitialVideo", &AndroidSocial::showInterstitialVideo},
      {"resetLevel", &AndroidSocial::resetLevel},
      {"showBanner", &AndroidSocial::showBanner},
      {"hideBanner", &AndroidSocial::hideBanner},
      {"showMoregame", &AndroidSocial::showMoregame},
      {"showLeaderboard", &AndroidSocial::showLeaderboard},
      {"cameraOpen", &AndroidSocial::cameraOpen},
      {"galleryOpen", &AndroidSocial::galleryOpen},
      {"rateGame", &AndroidSocial::rateGame},
  };
  return table;
}

// On null a Java exception is pending: IllegalArgumentException, or the one FindClass raised if
// that class could not be found. The callers then return at once, and Java sees the exception.
Operation lookup(JNIEnv* env, jstring name) {
  const std::string key = engine::jni::jstringToUtf8(env, name);
  auto it = operations().find(key);
  if (it != operations().end()) return it->second;
  jclass error = env->FindClass("java/lang/IllegalArgumentException");
  if (error) env->ThrowNew(error, "unknown operation");
  return nullptr;
}

}  // namespace

extern "C" {

// The VM is stored first, because attachedEnv needs it to find an environment.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  engine::jni::setJavaVM(vm);
  // As the shipped library does with GameLib: the loader of the class that loaded us.
  JNIEnv* env = engine::jni::attachedEnv();
  if (jclass bridge = env ? env->FindClass("com/tracegame/test/Bridge") : nullptr) {
    // On a thread attached from native code, FindClass has no Java caller to take a class loader
    // from and falls back to the system one. Keeping the loader here gives such threads a way to
    // the test's own classes.
    engine::jni::keepClassLoaderOf(env, bridge);
    env->DeleteLocalRef(bridge);
  }
  engine::setLogToStderr(false);
  // Captures nothing, so it can stay installed for the life of the process. Events of other kinds
  // than "log" are dropped.
  engine::setTraceSink([](std::string_view kind, const engine::TraceFields& fields) {
    if (kind == "log") logLines().push_back(textField(fields, "tag") + ": " + textField(fields, "text"));
  });
  return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_tracegame_test_Bridge_call(JNIEnv* env, jclass, jstring name) {
  if (Operation op = lookup(env, name)) (AndroidSocial::shared()->*op)();
}

JNIEXPORT void JNICALL Java_com_tracegame_test_Bridge_callOnNativeThread(JNIEnv* env, jclass,
                                                                         jstring name) {
  // The new thread starts without a JNI environment, so the operation has to obtain its own. The
  // name is looked up before that, because env and name belong to the calling thread; only the
  // member pointer crosses over. Joining ensures that the operation's log lines are in place when
  // Java goes on.
  if (Operation op = lookup(env, name)) std::thread([op] { (AndroidSocial::shared()->*op)(); }).join();
}

JNIEXPORT void JNICALL Java_com_tracegame_test_Bridge_sendScore(JNIEnv*, jclass, jlong score) {
  AndroidSocial::shared()->sendScore(static_cast<long>(score));
}

JNIEXPORT void JNICALL Java_com_tracegame_test_Bridge_sendScores(JNIEnv*, jclass, jint board,
                                                                 jlong score) {
  AndroidSocial::shared()->sendScores(board, static_cast<long>(score));
}

JNIEXPORT void JNICALL Java_com_tracegame_test_Bridge_openUrl(JNIEnv* env, jclass, jbyteArray url) {
  // Keeps a null URL apart from an empty one: null goes on as nullptr, an empty array as "".
  if (!url) {
    AndroidSocial::shared()->openUrl(nullptr);
    return;
  }
  const jsize length = env->GetArrayLength(url);
  std::string bytes(size_t(length), '\0');
  env->GetByteArrayRegion(url, 0, length, reinterpret_cast<jbyte*>(bytes.data()));
  AndroidSocial::shared()->openUrl(bytes.c_str());
}

JNIEXPORT jstring JNICALL Java_com_tracegame_test_Bridge_returnMeth(JNIEnv* env, jclass) {
  return engine::jni::utf8ToJstring(env, AndroidSocial::shared()->returnMeth());
}

JNIEXPORT jboolean JNICALL Java_com_tracegame_test_Bridge_saveImage(JNIEnv*, jclass) {
  return AndroidSocial::shared()->SaveImageAndroid() ? JNI_TRUE : JNI_FALSE;
}

// The pacing state is global and lives as long as the process, so a driver calls this to start a
// run from the first entry.
JNIEXPORT void JNICALL Java_com_tracegame_test_Bridge_resetPacing(JNIEnv*, jclass) {
  InterstitialAd = 0;
  LevelScreenAd = false;
}

JNIEXPORT void JNICALL Java_com_tracegame_test_Bridge_runPacing(JNIEnv*, jclass) {
  runInterstitialPacing();
}

JNIEXPORT jint JNICALL Java_com_tracegame_test_Bridge_pacingCounter(JNIEnv*, jclass) {
  return InterstitialAd;
}

JNIEXPORT jboolean JNICALL Java_com_tracegame_test_Bridge_pacingFlag(JNIEnv*, jclass) {
  return LevelScreenAd ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jobjectArray JNICALL Java_com_tracegame_test_Bridge_takeLog(JNIEnv* env, jclass) {
  std::vector<std::string> lines;
  // The swap empties the store before anything can fail, so no line is returned twice, but lines
  // are lost if the array cannot be made.
  lines.swap(logLines());
  jclass stringClass = env->FindClass("java/lang/String");
  if (!stringClass) return nullptr;
  jobjectArray out = env->NewObjectArray(jsize(lines.size()), stringClass, nullptr);
  env->DeleteLocalRef(stringClass);
  // A null array means that an exception such as OutOfMemoryError is pending, so no further calls
  // are made.
  if (!out) return nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    jstring line = engine::jni::utf8ToJstring(env, lines[i]);
    env->SetObjectArrayElement(out, jsize(i), line);
    // Local references otherwise last until the native returns. Dropping each one here keeps a
    // long log from filling the reference table; the array itself keeps the string alive.
    env->DeleteLocalRef(line);
  }
  return out;
}

}  // extern "C"
