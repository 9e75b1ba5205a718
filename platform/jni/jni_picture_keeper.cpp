/*
 * Passes PNG bytes to a Java object by calling its keep method through JNI, and turns the boolean
 * answer into a description or an empty string. The factory looks the method up first, so a keeper
 * exists only when there is something to call.
 */
#include "platform/jni/jni_picture_keeper.h"

#include <limits>

#include "platform/base/log.h"
#include "platform/jni/jni_global_ref.h"
#include "platform/jni/jni_helper.h"

namespace engine::jni {
namespace {

class HostPictureKeeper final : public PictureKeeper {
 public:
  HostPictureKeeper(GlobalRef sink, jmethodID keep) : sink_(std::move(sink)), keep_(keep) {}

 protected:
  std::string store(const std::string& name, std::span<const uint8_t> png) override {
    JNIEnv* env = currentEnv();
    // A jsize is 32 bits, so a longer buffer is turned away before the casts below could wrap.
    if (!env || png.size() > size_t(std::numeric_limits<jsize>::max())) return "";
    jstring jname = utf8ToJstring(env, name);
    jbyteArray bytes = env->NewByteArray(jsize(png.size()));
    bool kept = false;
    if (jname && bytes) {
      env->SetByteArrayRegion(bytes, 0, jsize(png.size()), reinterpret_cast<const jbyte*>(png.data()));
      kept = env->CallBooleanMethod(sink_.get(), keep_, jname, bytes) == JNI_TRUE;
      // The result of a call that threw means nothing.
      if (clearPendingException(env)) kept = false;
    } else {
      clearPendingException(env);
    }
    if (bytes) env->DeleteLocalRef(bytes);
    if (jname) env->DeleteLocalRef(jname);
    return kept ? "handed to the app as " + name : "";
  }

 private:
  // Holding the sink also keeps its class loaded, and with it the method id valid.
  GlobalRef sink_;
  jmethodID keep_;
};

}  // namespace

std::unique_ptr<PictureKeeper> makeHostPictureKeeper(JNIEnv* env, jobject sink) {
  if (!env || !sink) return nullptr;
  jmethodID keep = methodOf(env, sink, "keep", "(Ljava/lang/String;[B)Z");
  if (!keep) {
    log("picture: the host's picture sink has no keep(String, byte[]); pictures are kept in its files directory");
    return nullptr;
  }
  return std::make_unique<HostPictureKeeper>(GlobalRef(env, sink), keep);
}

}  // namespace engine::jni
