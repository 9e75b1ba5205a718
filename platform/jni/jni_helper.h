#pragma once
// The JNI helper: keeps the JavaVM handed to the load hook and finds static Java methods on
// the calling thread's JNIEnv (attaching the thread when needed). Strings cross safely both
// ways: the JVM is only ever handed valid modified UTF-8 (through UTF-16), and invalid input
// is replaced, never passed on.
#include <jni.h>

#include <string>
#include <string_view>

namespace engine::jni {

void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// Keeps the class loader that loaded `anchor` (a class of the host application). Host classes
// are then found through it on every thread: a thread the library attached itself would
// otherwise only see the system class loader, which does not know the application's classes.
void keepClassLoaderOf(JNIEnv* env, jclass anchor);
// Finds a class by its JNI path ("com/social/Web/WebOp"): through the kept class loader when
// there is one, else FindClass. Null, with no pending exception, when it is not there.
jclass findClass(JNIEnv* env, const char* classPath);

// The calling thread's environment when it is attached already; never attaches.
JNIEnv* attachedEnv();

// The calling thread's environment, attaching the thread when it is not attached yet;
// null when there is no VM.
JNIEnv* currentEnv();

struct StaticMethodInfo {
  JNIEnv* env = nullptr;
  jclass classID = nullptr;  // local reference: the caller deletes it
  jmethodID methodID = nullptr;
};

// Looks up a static method by class path (through findClass), name and JNI signature.
// On failure returns false with no pending Java exception left behind.
bool getStaticMethodInfo(StaticMethodInfo& info, const char* classPath, const char* methodName,
                         const char* signature);

// After a call into Java: if an exception is pending, describes it to the log, clears it and
// returns true.
bool clearPendingException(JNIEnv* env);

std::string jstringToUtf8(JNIEnv* env, jstring text);  // "" for null
// A new local Java string from UTF-8; invalid sequences become U+FFFD.
jstring utf8ToJstring(JNIEnv* env, std::string_view utf8);
// UTF-8 to UTF-16 with invalid sequences replaced by U+FFFD (exposed for tests).
std::u16string utf8ToUtf16(std::string_view utf8);
// UTF-16 to UTF-8: surrogate pairs combined, a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine::jni
