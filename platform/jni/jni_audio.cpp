/*
 * Forwards audio requests to a Java sink object through method ids looked up once. The factory
 * resolves the whole set before it creates the back end, so the forwarding methods need no check
 * of their ids. They run through two helpers, one for calls that start with an asset name and one
 * for the rest, and both clear whatever the sink throws before returning.
 */
#include "platform/jni/jni_audio.h"

#include "platform/base/log.h"
#include "platform/jni/jni_global_ref.h"
#include "platform/jni/jni_helper.h"

namespace engine::jni {
namespace {

// The ids stay valid while the sink's class is loaded, which the global reference held beside them
// ensures.
struct SinkMethods {
  jmethodID preload, playEffect, playMusic, stopMusic, pauseMusic, resumeMusic, musicVolume, effectsVolume;
};

class HostAudio final : public AudioBackend {
 public:
  HostAudio(GlobalRef sink, SinkMethods methods) : sink_(std::move(sink)), m_(methods) {}

  void preloadEffect(const std::string& name) override { withName(m_.preload, name); }
  void playEffect(const std::string& name) override { withName(m_.playEffect, name); }
  void playMusic(const std::string& name, bool loop) override {
    withName(m_.playMusic, name, jboolean(loop ? JNI_TRUE : JNI_FALSE));
  }
  void stopMusic() override { call(m_.stopMusic); }
  void pauseMusic() override { call(m_.pauseMusic); }
  void resumeMusic() override { call(m_.resumeMusic); }
  void setMusicVolume(float volume) override { call(m_.musicVolume, jfloat(volume)); }
  void setEffectsVolume(float volume) override { call(m_.effectsVolume, jfloat(volume)); }

 private:
  // For methods without a string argument. With no environment for this thread the request is
  // dropped; a pending exception must not outlive the call, since most JNI functions may not run
  // while one is set.
  template <typename... Args>
  void call(jmethodID method, Args... args) {
    JNIEnv* env = currentEnv();
    if (!env) return;
    // C varargs promote jfloat to double and jboolean to int, and JNI reads them back by the
    // method's signature. Nothing checks the match, so argument types here must agree with the
    // table in `makeHostAudio`.
    env->CallVoidMethod(sink_.get(), method, args...);
    clearPendingException(env);
  }

  template <typename... Args>
  void withName(jmethodID method, const std::string& name, Args... args) {
    JNIEnv* env = currentEnv();
    if (!env) return;
    jstring jname = utf8ToJstring(env, name);
    // `utf8ToJstring` has already logged and cleared the exception, so the request is just
    // skipped.
    if (!jname) return;
    env->CallVoidMethod(sink_.get(), method, jname, args...);
    clearPendingException(env);
    // A native thread may never return to Java, which would otherwise free this reference.
    env->DeleteLocalRef(jname);
  }

  GlobalRef sink_;
  SinkMethods m_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeHostAudio(JNIEnv* env, jobject sink) {
  if (!env || !sink) {
    log("audio: the host gave no audio sink; sound is off");
    return nullptr;
  }
  constexpr const char* kName = "(Ljava/lang/String;)V";
  // Ties each slot to its Java name and signature, where Z is boolean and F is float. A new sink
  // method needs both a slot and a row, or its id stays null.
  const struct { jmethodID SinkMethods::*slot; const char* name; const char* signature; } table[] = {
      {&SinkMethods::preload, "preload", kName},
      {&SinkMethods::playEffect, "playEffect", kName},
      {&SinkMethods::playMusic, "playMusic", "(Ljava/lang/String;Z)V"},
      {&SinkMethods::stopMusic, "stopMusic", "()V"},
      {&SinkMethods::pauseMusic, "pauseMusic", "()V"},
      {&SinkMethods::resumeMusic, "resumeMusic", "()V"},
      {&SinkMethods::musicVolume, "setMusicVolume", "(F)V"},
      {&SinkMethods::effectsVolume, "setEffectsVolume", "(F)V"},
  };
  SinkMethods methods{};
  for (const auto& entry : table) {
    methods.*entry.slot = methodOf(env, sink, entry.name, entry.signature);
    if (!(methods.*entry.slot)) {
      // One missing method refuses the whole sink, so that no later call can use a null id.
      log("audio: the host's audio sink has no %s%s; sound is off", entry.name, entry.signature);
      return nullptr;
    }
  }
  return std::make_unique<HostAudio>(GlobalRef(env, sink), methods);
}

}  // namespace engine::jni
