// The load hook: the library keeps the VM so that the host bridge can call back into Java.
#include <jni.h>

#include "platform/jni/jni_helper.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  engine::jni::setJavaVM(vm);
  return JNI_VERSION_1_4;
}
