/*
 * Connects native threads to the Java VM and carries class lookups, exceptions and strings across
 * the boundary. `setJavaVM` has to run first, because both environment getters answer null without
 * a VM. `keepClassLoaderOf` then fixes the loader that `findClass`, and through it
 * `getStaticMethodInfo`, will use. The VM and the loader are process-wide atomics that any thread
 * may read, while an environment belongs to the thread that asked for it.
 */
#include "platform/jni/jni_helper.h"

#include <pthread.h>

#include <atomic>

#include "platform/base/log.h"

namespace engine::jni {
namespace {

std::atomic<JavaVM*> gVM{nullptr};

// The application's class loader and its loadClass method, kept for the process.
struct KeptLoader {
  jobject loader = nullptr;  // global reference
  jmethodID loadClass = nullptr;
};
// Set at most once and never freed, so a loaded pointer can be used without a lock.
std::atomic<KeptLoader*> gLoader{nullptr};

constexpr char16_t kReplacement = 0xFFFD;

// A thread we attached must detach before it ends, or the VM keeps its Java thread alive
// (and Android aborts the process).
pthread_key_t gDetachKey;
// Threads may attach at the same moment; the once-guard makes them share a single key.
pthread_once_t gDetachKeyOnce = PTHREAD_ONCE_INIT;

// Pthreads runs this only for threads with a non-null value under the key, which are those that
// `currentEnv` attached.
void detachOnThreadExit(void*) {
  if (JavaVM* vm = gVM.load()) vm->DetachCurrentThread();
}

void makeDetachKey() { pthread_key_create(&gDetachKey, detachOnThreadExit); }

// Picks the shortest form for the value and does not validate it; callers replace surrogates
// first. For example 0x20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (cp >> 18)));
    out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(char16_t(cp));
  } else {
    // The remaining 20 bits are split in two halves: 0x1F600 becomes 0xF600, whose upper bits 0x3D
    // give D83D and whose lower bits 0x200 give DE00.
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 | (cp >> 10)));
    out.push_back(char16_t(0xDC00 | (cp & 0x3FF)));
  }
}

}  // namespace

void setJavaVM(JavaVM* vm) { gVM.store(vm); }
JavaVM* javaVM() { return gVM.load(); }

void keepClassLoaderOf(JNIEnv* env, jclass anchor) {
  // The first loader kept wins; later anchors are ignored.
  if (!env || !anchor || gLoader.load()) return;
  // `anchor` is itself a java.lang.Class object, so its own class is Class, where getClassLoader
  // is declared.
  jclass classClass = env->GetObjectClass(anchor);
  jmethodID getLoader = classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
  jobject loader = getLoader ? env->CallObjectMethod(anchor, getLoader) : nullptr;
  if (classClass) env->DeleteLocalRef(classClass);
  if (clearPendingException(env) || !loader) return;  // the boot loader: FindClass sees it anyway
  jclass loaderClass = env->GetObjectClass(loader);
  jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  env->DeleteLocalRef(loaderClass);
  if (!loadClass) {
    clearPendingException(env);
    env->DeleteLocalRef(loader);
    return;
  }
  // The local reference ends with the current native call, so a global one is kept. It also keeps
  // the loader's class alive, and with it the `loadClass` id.
  auto* kept = new KeptLoader{env->NewGlobalRef(loader), loadClass};
  env->DeleteLocalRef(loader);
  KeptLoader* none = nullptr;
  // Two threads can both pass the check at the top; the one that loses the exchange frees its own
  // copy.
  if (!gLoader.compare_exchange_strong(none, kept)) {
    env->DeleteGlobalRef(kept->loader);
    delete kept;
  }
}

jclass findClass(JNIEnv* env, const char* classPath) {
  if (!env || !classPath) return nullptr;
  const KeptLoader* kept = gLoader.load();
  if (!kept) {
    jclass cls = env->FindClass(classPath);
    // The expected ClassNotFoundException / NoClassDefFoundError: callers log their own line.
    if (!cls) env->ExceptionClear();
    return cls;
  }
  // loadClass expects dots where JNI uses slashes: "com/social/Web/WebOp" becomes
  // "com.social.Web.WebOp".
  std::string binaryName(classPath);
  for (char& c : binaryName)
    if (c == '/') c = '.';
  jstring name = env->NewStringUTF(binaryName.c_str());
  if (!name) {
    env->ExceptionClear();
    return nullptr;
  }
  auto cls = static_cast<jclass>(env->CallObjectMethod(kept->loader, kept->loadClass, name));
  env->DeleteLocalRef(name);
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    if (cls) env->DeleteLocalRef(cls);
    return nullptr;
  }
  return cls;
}

JNIEnv* attachedEnv() {
  JavaVM* vm = gVM.load();
  JNIEnv* env = nullptr;
  // A detached thread makes GetEnv fail and gets null. `GlobalRef` relies on this to give up its
  // reference without attaching a thread that is ending.
  if (!vm || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) return nullptr;
  return env;
}

JNIEnv* currentEnv() {
  JavaVM* vm = gVM.load();
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
  if (status == JNI_OK) return env;
  // Attaching only helps a detached thread; any other status is final.
  if (status != JNI_EDETACHED) {
    log("JNI: GetEnv failed (%d)", int(status));
    return nullptr;
  }
#ifdef __ANDROID__
  // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**.
  const jint attached = vm->AttachCurrentThread(&env, nullptr);
#else
  const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
  if (attached != JNI_OK || !env) {
    log("JNI: AttachCurrentThread failed (%d)", int(attached));
    return nullptr;
  }
  pthread_once(&gDetachKeyOnce, makeDetachKey);
  // The value only has to be non-null for the exit hook to run. Threads that were attached already
  // returned earlier, so whoever attached them stays in charge of detaching.
  pthread_setspecific(gDetachKey, vm);
  return env;
}

bool getStaticMethodInfo(StaticMethodInfo& info, const char* classPath, const char* methodName,
                         const char* signature) {
  // Cleared first, so a failed lookup leaves no stale ids from an earlier use of the same struct.
  info = {};
  if (!classPath || !methodName || !signature) return false;
  JNIEnv* env = currentEnv();
  if (!env) return false;
  jclass cls = findClass(env, classPath);
  if (!cls) return false;
  jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
  if (!method) {
    env->ExceptionClear();
    env->DeleteLocalRef(cls);
    return false;
  }
  // Filled in only when everything was found. `env` and the local `classID` are valid on this
  // thread only, so the struct must not be handed to another.
  info.env = env;
  info.classID = cls;
  info.methodID = method;
  return true;
}

bool clearPendingException(JNIEnv* env) {
  if (!env || !env->ExceptionCheck()) return false;
  jthrowable thrown = env->ExceptionOccurred();
  // Has to come before the toString call below, since Java methods may not be called while an
  // exception is pending; `thrown` keeps the object reachable meanwhile.
  env->ExceptionClear();
  std::string description = "(unknown)";
  if (thrown) {
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = cls ? env->GetMethodID(cls, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString) {
      auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
      if (env->ExceptionCheck()) {
        // toString can throw as well; that second exception is dropped and the description stays
        // "(unknown)".
        env->ExceptionClear();
      } else if (text) {
        description = jstringToUtf8(env, text);
        env->DeleteLocalRef(text);
      }
    } else {
      // A failed GetMethodID leaves an exception of its own.
      env->ExceptionClear();
    }
    if (cls) env->DeleteLocalRef(cls);
    env->DeleteLocalRef(thrown);
  }
  log("JNI: Java exception cleared: %s", description.c_str());
  return true;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
        // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra increment
        // skips the low half just used.
        appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
        ++i;
      } else {
        // Only the lone high surrogate is consumed; the unit after it is read on its own in the
        // next round.
        appendUtf8(out, kReplacement);
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

std::string jstringToUtf8(JNIEnv* env, jstring text) {
  if (!env || !text) return {};
  const jsize length = env->GetStringLength(text);
  const jchar* chars = env->GetStringChars(text, nullptr);
  if (!chars) {
    clearPendingException(env);
    return {};
  }
  // The length is passed along because the characters need not be zero-terminated; embedded NULs
  // survive as well.
  std::string out =
      utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(chars), size_t(length)));
  env->ReleaseStringChars(text, chars);
  return out;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(utf8[i]); };
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // Well-formed sequences only: the bounds on the second byte exclude overlong forms,
    // surrogates and code points above U+10FFFF.
    size_t need = 0;
    // Range for the second byte, narrowed below for four lead bytes. After E0 it starts at A0,
    // because E0 80 to E0 9F would encode values under 0x800.
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      need = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      need = 2;
      cp = lead & 0x0F;
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      need = 3;
      cp = lead & 0x07;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    } else {
      // Stray continuation bytes, C0 and C1 (overlong only) and F5 upwards each become one
      // replacement.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool complete = true;
    for (size_t k = 0; k < need; ++k, ++j) {
      const unsigned char lowest = k == 0 ? lo : 0x80;
      const unsigned char highest = k == 0 ? hi : 0xBF;
      if (j >= utf8.size() || byte(j) < lowest || byte(j) > highest) {
        complete = false;
        break;
      }
      cp = (cp << 6) | (byte(j) & 0x3F);
    }
    if (complete) {
      appendUtf16(out, cp);
    } else {
      // One replacement for the longest valid prefix; the offending byte starts afresh.
      out.push_back(kReplacement);
    }
    // `j` is past the sequence or on the byte that broke it, and at least one past `i`, so the
    // loop advances. E2 82 41 stops at 41 and yields U+FFFD, then "A".
    i = j;
  }
  return out;
}

jstring utf8ToJstring(JNIEnv* env, std::string_view utf8) {
  if (!env) return nullptr;
  const std::u16string utf16 = utf8ToUtf16(utf8);
  // NewString takes a count of UTF-16 units, so embedded NULs pass through and the modified UTF-8
  // that NewStringUTF requires is not needed.
  jstring result = env->NewString(reinterpret_cast<const jchar*>(utf16.data()), jsize(utf16.size()));
  // Callers then only have to test for null; no exception is left pending.
  if (!result) clearPendingException(env);
  return result;
}

}  // namespace engine::jni
