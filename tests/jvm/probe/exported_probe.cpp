// Natives of com.tracegame.test.ExportedProbe: call the shipped library's exported bridge
// functions by their plain names, as a host that resolves them itself would.
#include <dlfcn.h>
#include <jni.h>

#include <string>

namespace {

// Returns the symbol's address, or null when a string cannot be read, the library is not loaded
// yet or the symbol is not found. The three natives below turn null into JNI_FALSE.
void* exported(JNIEnv* env, jstring library, jstring symbol) {
  const char* libraryPath = env->GetStringUTFChars(library, nullptr);
  const char* symbolName = env->GetStringUTFChars(symbol, nullptr);
  void* address = nullptr;
  if (libraryPath && symbolName) {
    // Only a library the JVM has already loaded: its load hook must have run.
    if (void* handle = dlopen(libraryPath, RTLD_LAZY | RTLD_NOLOAD)) {
      address = dlsym(handle, symbolName);
      // A successful dlopen with RTLD_NOLOAD still adds a reference, which is given back here. The
      // address stays usable because the JVM's own reference keeps the library loaded.
      dlclose(handle);
    }
  }
  // GetStringUTFChars returns null on failure, and then there is nothing to release.
  if (libraryPath) env->ReleaseStringUTFChars(library, libraryPath);
  if (symbolName) env->ReleaseStringUTFChars(symbol, symbolName);
  return address;
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_tracegame_test_ExportedProbe_callVoid(JNIEnv* env, jclass,
                                                                          jstring library,
                                                                          jstring symbol) {
  // Nothing checks the cast, so the symbol must name a function of exactly this signature.
  // JNI_TRUE says only that the call was made and returned.
  auto function = reinterpret_cast<void (*)()>(exported(env, library, symbol));
  if (!function) return JNI_FALSE;
  function();
  return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_com_tracegame_test_ExportedProbe_callLong(JNIEnv* env, jclass,
                                                                          jstring library,
                                                                          jstring symbol,
                                                                          jlong value) {
  auto function = reinterpret_cast<void (*)(long)>(exported(env, library, symbol));
  if (!function) return JNI_FALSE;
  // A jlong has 64 bits. A long is as wide on 64-bit Linux, but a platform with a 32-bit long
  // would narrow the value.
  function(static_cast<long>(value));
  return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_com_tracegame_test_ExportedProbe_callString(JNIEnv* env, jclass,
                                                                            jstring library,
                                                                            jstring symbol,
                                                                            jbyteArray text) {
  auto function = reinterpret_cast<void (*)(const char*)>(exported(env, library, symbol));
  if (!function) return JNI_FALSE;
  const jsize length = env->GetArrayLength(text);
  // The text arrives as raw bytes, since GetStringUTFChars would give modified UTF-8. The
  // std::string adds the closing NUL that the callee needs, and a zero byte within the array ends
  // the text early. The pointer is good only during the call.
  std::string bytes(static_cast<size_t>(length), '\0');
  env->GetByteArrayRegion(text, 0, length, reinterpret_cast<jbyte*>(bytes.data()));
  function(bytes.c_str());
  return JNI_TRUE;
}

}  // extern "C"
