// Natives of com.tracegame.test.GlSurface: what GLSurfaceView gives its render thread, an
// OpenGL ES 2.0 context current on a pbuffer surface of the window's size (Mesa's surfaceless
// platform, no display needed).
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Surface {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
};

EGLDisplay surfacelessDisplay() {
  const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  return getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                            : EGL_NO_DISPLAY;
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_tracegame_test_GlSurface_create(JNIEnv*, jclass, jint width, jint height) {
  // The display and its config once: a context made after another's end is the first thing
  // allocated, so a driver that reuses freed handles shows it.
  static EGLDisplay display = EGL_NO_DISPLAY;
  static EGLConfig config = nullptr;
  Surface s;
  if (display == EGL_NO_DISPLAY) {
    s.display = surfacelessDisplay();
    EGLint major = 0, minor = 0;
    if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, &major, &minor) || !eglBindAPI(EGL_OPENGL_ES_API)) {
      std::fprintf(stderr, "GlSurface: no EGL display\n");
      return 0;
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(s.display, configAttributes, &config, 1, &count) || count == 0) config = nullptr;
    display = s.display;
  }
  s.display = display;
  eglBindAPI(EGL_OPENGL_ES_API);  // per thread
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  if (config) {
    s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, contextAttributes);
    s.surface = eglCreatePbufferSurface(s.display, config, surfaceAttributes);
  }
  if (s.context == EGL_NO_CONTEXT || s.surface == EGL_NO_SURFACE ||
      !eglMakeCurrent(s.display, s.surface, s.surface, s.context)) {
    std::fprintf(stderr, "GlSurface: no pbuffer context (EGL error 0x%x)\n", unsigned(eglGetError()));
    return 0;
  }
  return reinterpret_cast<jlong>(new Surface(s));
}

// On the thread it is current on: it is current nowhere after this.
JNIEXPORT void JNICALL Java_com_tracegame_test_GlSurface_release(JNIEnv*, jclass, jlong handle) {
  if (auto* s = reinterpret_cast<Surface*>(handle)) eglMakeCurrent(s->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// On the thread it is current on: the context and every GL object in it go.
JNIEXPORT void JNICALL Java_com_tracegame_test_GlSurface_destroy(JNIEnv*, jclass, jlong handle) {
  auto* s = reinterpret_cast<Surface*>(handle);
  if (!s) return;
  eglMakeCurrent(s->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroySurface(s->display, s->surface);
  eglDestroyContext(s->display, s->context);
  delete s;
}

// On a new GL thread: `old` (current nowhere) is destroyed and a new surface made whose
// context has the old one's handle, as a driver that reuses freed memory hands out. Contexts
// made meanwhile with another handle are destroyed again; 0 (and `old` gone) when the handle
// never came back.
JNIEXPORT jlong JNICALL Java_com_tracegame_test_GlSurface_replaceReusingHandle(JNIEnv* env, jclass cls, jlong old,
                                                                             jint width, jint height) {
  auto* previous = reinterpret_cast<Surface*>(old);
  if (!previous) return 0;
  const EGLContext wanted = previous->context;
  Java_com_tracegame_test_GlSurface_destroy(env, cls, old);
  for (int attempt = 0; attempt < 64; ++attempt) {
    const jlong made = Java_com_tracegame_test_GlSurface_create(env, cls, width, height);
    auto* s = reinterpret_cast<Surface*>(made);
    if (!s || s->context == wanted) return made;
    Java_com_tracegame_test_GlSurface_destroy(env, cls, made);
  }
  return 0;
}

// The EGL context's handle, to tell whether a new context reuses an old one's.
JNIEXPORT jlong JNICALL Java_com_tracegame_test_GlSurface_context(JNIEnv*, jclass, jlong handle) {
  auto* s = reinterpret_cast<Surface*>(handle);
  return s ? jlong(reinterpret_cast<intptr_t>(s->context)) : 0;
}

// The colour at (x, y) of the surface's last frame, origin bottom left, as 0xRRGGBB.
JNIEXPORT jint JNICALL Java_com_tracegame_test_GlSurface_pixel(JNIEnv*, jclass, jint x, jint y) {
  unsigned char rgba[4] = {};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return jint((rgba[0] << 16) | (rgba[1] << 8) | rgba[2]);
}

// A rectangle of the last frame, origin bottom left, rows from the bottom, each pixel 0xRRGGBB.
JNIEXPORT jintArray JNICALL Java_com_tracegame_test_GlSurface_pixels(JNIEnv* env, jclass, jint x, jint y, jint w,
                                                                    jint h) {
  if (w <= 0 || h <= 0) return env->NewIntArray(0);
  std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<jint> out(size_t(w) * size_t(h));
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = jint((rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2]);
  jintArray array = env->NewIntArray(jsize(out.size()));
  if (array) env->SetIntArrayRegion(array, 0, jsize(out.size()), out.data());
  return array;
}

}  // extern "C"
