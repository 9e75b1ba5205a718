// The load hook: the library keeps the VM so that the host bridge can call back into Java.
#include <jni.h>

#include "platform/jni/jni_helper.h"

// It also keeps the class loader of GameLib, the application's: the host classes of the
// bridge are found through it on any thread.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  engine::jni::setJavaVM(vm);
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK && env) {
    if (jclass gameLib = env->FindClass("com/tracegame/GameLib")) {
      engine::jni::keepClassLoaderOf(env, gameLib);
      env->DeleteLocalRef(gameLib);
    } else {
      env->ExceptionClear();  // loaded by another class: the first host call keeps its loader
    }
  }
  return JNI_VERSION_1_4;
}
