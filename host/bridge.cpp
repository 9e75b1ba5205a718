/*
 * Calls static methods of the Java host through JNI. A call is traced, its class and method are
 * looked up, the method is invoked, a pending exception is cleared and the local references are
 * dropped. Void calls share callVoid, while the ones that return a value or pass a string spell
 * out the same steps. A failed lookup or a Java exception never reaches the caller as an error:
 * void calls just return, and the others give an empty string or false.
 */
#include "host/bridge.h"

#include <utility>
#include <vector>

#include "host/glog.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/jni/jni_helper.h"

namespace {

constexpr const char* kSocial = "com/social/Google/GoogleSocial";
constexpr const char* kLeaderboard = "com/social/Google/GoogleLeaderboard";
constexpr const char* kWeb = "com/social/Web/WebOp";

// Whether callVoid writes the closing "end" log line.
enum class EndLine { Logged, None };

void logStep(const char* method, const char* step) {
  const std::string line = std::string("Android : ") + method + "() " + step;
  GLog(line.c_str());
}

// Traced before the lookup, so that an event log shows every call even without a JVM.
void traceHostCall(const char* classPath, const char* method,
                   std::vector<engine::TraceScalar> args = {}) {
  if (!engine::traceEnabled()) return;
  engine::trace("host", {{"class", std::string(classPath)},
                         {"method", std::string(method)},
                         {"args", std::move(args)}});
}

// On success the caller owns the local reference info.classID and must delete it.
bool findHostMethod(engine::jni::StaticMethodInfo& info, const char* classPath,
                    const char* method, const char* signature) {
  if (engine::jni::getStaticMethodInfo(info, classPath, method, signature)) return true;
  logStep(method, "failed find class");
  return false;
}

// The arguments travel through C varargs, where nothing checks them against the signature. They
// must already have the exact JNI types: "(IJ)V" needs a jint and then a jlong, hence the casts in
// the score functions.
template <typename... Args>
void callVoid(const char* classPath, const char* method, const char* signature, EndLine end,
              std::vector<engine::TraceScalar> traced, Args... args) {
  traceHostCall(classPath, method, std::move(traced));
  engine::jni::StaticMethodInfo info;
  if (!findHostMethod(info, classPath, method, signature)) return;
  logStep(method, "start");
  info.env->CallStaticVoidMethod(info.classID, info.methodID, args...);
  // Must come before further Java calls, as JNI allows very few functions while an exception is
  // pending.
  engine::jni::clearPendingException(info.env);
  // On a native thread attached to the JVM local references are not freed on return, so repeated
  // calls would pile them up.
  info.env->DeleteLocalRef(info.classID);
  if (end == EndLine::Logged) logStep(method, "end");
}

void callSocial(const char* method, EndLine end = EndLine::Logged) {
  callVoid(kSocial, method, "()V", end, {});
}

}  // namespace

extern "C" {

void showDialogJNI() { callSocial("showDialog"); }
// The host's method is named showAd, unlike the bridge function.
void showInterstitalJNI() { callSocial("showAd"); }
void showInterstitalVideoJNI() { callSocial("showInterstitialVideo"); }
void resetLevelJNI() { callSocial("resetLevel"); }
void showBannerJNI() { callSocial("showBanner"); }
void hideBannerJNI() { callSocial("hideBanner"); }
void showMoregameJNI() { callSocial("showMoregame", EndLine::None); }
void cameraOpenJNI() { callSocial("cameraOpen"); }
void galleryOpenJNI() { callSocial("galleryOpen"); }
void rateGameJNI() { callSocial("rateGame"); }

void sendScoreJNI(HostScore score) {
  const jlong value = static_cast<jlong>(score);
  // The value goes in twice: as a trace scalar for the event log and as the jlong Java receives.
  callVoid(kLeaderboard, "sendScore", "(J)V", EndLine::Logged, {static_cast<long long>(value)},
           value);
}

void sendScoresJNI(int board, HostScore score) {
  const jint boardValue = static_cast<jint>(board);
  const jlong value = static_cast<jlong>(score);
  callVoid(kLeaderboard, "sendScores", "(IJ)V", EndLine::Logged,
           {static_cast<long long>(boardValue), static_cast<long long>(value)}, boardValue, value);
}

void showLeaderboardJNI() {
  callVoid(kLeaderboard, "showLeaderboard", "()V", EndLine::Logged, {});
}

void openUrlJNI(const char* url) {
  engine::log("===== Open web page ======");
  if (!url) return;
  // Tested here as well as in traceHostCall, to skip the two conversions when tracing is off.
  if (engine::traceEnabled()) {
    // What the host receives: invalid bytes already replaced.
    traceHostCall(kWeb, "openPage",
                  {engine::jni::utf16ToUtf8(engine::jni::utf8ToUtf16(url))});
  }
  engine::jni::StaticMethodInfo info;
  // Looked up directly rather than through findHostMethod, so a miss adds no "failed find class"
  // step line.
  if (!engine::jni::getStaticMethodInfo(info, kWeb, "openPage", "(Ljava/lang/String;)V")) return;
  jstring text = engine::jni::utf8ToJstring(info.env, url);
  // Without a Java string the call is skipped, but the class reference below is still released.
  if (text) {
    info.env->CallStaticVoidMethod(info.classID, info.methodID, text);
    engine::jni::clearPendingException(info.env);
  }
  info.env->DeleteLocalRef(info.classID);
  if (text) info.env->DeleteLocalRef(text);
}

std::string returnMethJNI() {
  traceHostCall(kSocial, "returnMeth");
  engine::jni::StaticMethodInfo info;
  if (!findHostMethod(info, kSocial, "returnMeth", "()Ljava/lang/String;")) return {};
  logStep("returnMeth", "start");
  auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
  // After an exception the returned reference has no meaning, so the text is read only if nothing
  // was thrown.
  const bool threw = engine::jni::clearPendingException(info.env);
  std::string result = threw ? std::string() : engine::jni::jstringToUtf8(info.env, text);
  if (text) info.env->DeleteLocalRef(text);
  info.env->DeleteLocalRef(info.classID);
  if (threw) return {};
  engine::log(".................  .................... %s", result.c_str());
  return result;
}

bool SaveImageAndroidJNI() {
  traceHostCall(kSocial, "SaveImageAndroid");
  engine::jni::StaticMethodInfo info;
  if (!findHostMethod(info, kSocial, "SaveImageAndroid", "()Z")) return false;
  logStep("SaveImageAndroid", "start");
  const jboolean saved = info.env->CallStaticBooleanMethod(info.classID, info.methodID);
  const bool threw = engine::jni::clearPendingException(info.env);
  info.env->DeleteLocalRef(info.classID);
  // The result of a call that threw is undefined, so it counts as not saved.
  return !threw && saved != JNI_FALSE;
}

}  // extern "C"
