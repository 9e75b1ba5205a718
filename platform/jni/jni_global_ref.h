#pragma once
// A JNI global reference owned by one C++ object, deleted when it goes on an attached thread.
// At process exit the VM may be gone already: then it is left to the process's end.
#include <jni.h>

#include <utility>

#include "platform/jni/jni_helper.h"

namespace engine::jni {

class GlobalRef {
 public:
  GlobalRef() = default;
  GlobalRef(JNIEnv* env, jobject object) : ref_(env && object ? env->NewGlobalRef(object) : nullptr) {}
  ~GlobalRef() {
    if (!ref_) return;
    if (JNIEnv* env = attachedEnv()) env->DeleteGlobalRef(ref_);
  }
  GlobalRef(GlobalRef&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}
  GlobalRef& operator=(GlobalRef&& other) noexcept {
    if (this != &other) {
      GlobalRef gone(std::move(*this));
      ref_ = std::exchange(other.ref_, nullptr);
    }
    return *this;
  }
  GlobalRef(const GlobalRef&) = delete;
  GlobalRef& operator=(const GlobalRef&) = delete;

  jobject get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  jobject ref_ = nullptr;
};

// An instance method of `object`'s class; null (no pending exception) when it has none.
inline jmethodID methodOf(JNIEnv* env, jobject object, const char* name, const char* signature) {
  jclass cls = env->GetObjectClass(object);
  jmethodID id = cls ? env->GetMethodID(cls, name, signature) : nullptr;
  if (!id) env->ExceptionClear();
  if (cls) env->DeleteLocalRef(cls);
  return id;
}

}  // namespace engine::jni
