#include "platform/render/egl_headless.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/base/log.h"

namespace engine {
namespace {

// Matches whole names in a space-separated list: a hit counts only when bounded by a space or an
// end of the list, so a longer name that merely contains this one is passed over. A null list has
// no extensions.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)); p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

EGLDisplay surfacelessDisplay() {
  // Asked of EGL_NO_DISPLAY, the query lists client extensions, which can be read before any
  // display exists.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    log("egl: the surfaceless platform is not available");
    return EGL_NO_DISPLAY;
  }
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    log("egl: eglGetPlatformDisplayEXT is missing");
    return EGL_NO_DISPLAY;
  }
  return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

// LeakSanitizer's thread-stopping tracer crashes now and then at exit in a process that runs
// Mesa's threads ("Tracer caught signal 11"), failing runs that leaked nothing. So a sanitizer
// build checks for leaks once, here, before Mesa starts, which also turns the check at exit
// off. What such a process allocates after this is not checked for leaks; the same code runs
// leak-checked with the null renderer (--no-render, the in-process tests).
void checkLeaksBeforeMesaStarts() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();  // only its first call checks
#endif
}

}  // namespace

std::unique_ptr<EglHeadlessContext> EglHeadlessContext::create() {
  checkLeaksBeforeMesaStarts();
  EGLDisplay display = surfacelessDisplay();
  if (display == EGL_NO_DISPLAY) return nullptr;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    log("egl: eglInitialize failed (0x%x)", eglGetError());
    return nullptr;
  }
  if (!hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
    log("egl: contexts without a surface are not supported");
    return nullptr;
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    log("egl: OpenGL ES is not available (0x%x)", eglGetError());
    return nullptr;
  }
  const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                               EGL_SURFACE_TYPE, 0,
                               EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                               EGL_ALPHA_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) {
    log("egl: no RGBA8 OpenGL ES 2 configuration (0x%x)", eglGetError());
    return nullptr;
  }
  std::unique_ptr<EglHeadlessContext> result(new EglHeadlessContext);
  result->display_ = display;
  result->config_ = config;
  if (hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_fence_sync")) {
    result->createSync_ = eglGetProcAddress("eglCreateSyncKHR");
    result->clientWaitSync_ = eglGetProcAddress("eglClientWaitSyncKHR");
    result->destroySync_ = eglGetProcAddress("eglDestroySyncKHR");
    if (!result->createSync_ || !result->clientWaitSync_ || !result->destroySync_)
      result->createSync_ = result->clientWaitSync_ = result->destroySync_ = nullptr;
  }
  if (!result->createContext()) return nullptr;
  return result;
}

bool EglHeadlessContext::createContext() {
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display_, config_, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    log("egl: cannot create an OpenGL ES 2 context (0x%x)", eglGetError());
    return false;
  }
  context_ = context;
  return makeCurrent();
}

// Does nothing without a context, so the destructor may follow a failed createContext() or
// recreate(). A set lastFrame_ implies that destroySync_ is set too.
void EglHeadlessContext::destroyContext() {
  if (!context_) return;
  if (lastFrame_) reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(destroySync_)(display_, lastFrame_);
  lastFrame_ = nullptr;
  // EGL puts off destroying a context that is still current, so it is unbound first.
  if (eglGetCurrentContext() == context_)
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  context_ = nullptr;
}

bool EglHeadlessContext::makeCurrent() {
  if (!context_ || !eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
    log("egl: cannot make the context current (0x%x)", eglGetError());
    return false;
  }
  return true;
}

void EglHeadlessContext::endFrame() {
  EGLSyncKHR fence = createSync_ ? reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(createSync_)(
                                       display_, EGL_SYNC_FENCE_KHR, nullptr)
                                 : EGL_NO_SYNC_KHR;
  // With no fence the frame is finished on the spot. A lastFrame_ left from an earlier call stays,
  // and the next wait on it returns at once.
  if (fence == EGL_NO_SYNC_KHR) {
    glFinish();
    return;
  }
  // The flush sends this frame's fence to the driver. The wait passes no flush flag, so it relies
  // on this having been done a call earlier: frame 2 flushes fence 2, then waits for fence 1.
  glFlush();
  if (lastFrame_) {
    reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(clientWaitSync_)(display_, lastFrame_, 0, EGL_FOREVER_KHR);
    reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(destroySync_)(display_, lastFrame_);
  }
  lastFrame_ = fence;
}

const char* EglHeadlessContext::frameEnd() const {
  return createSync_ ? "a flush, then a wait for the frame before (EGL fence)" : "glFinish (no EGL fences)";
}

bool EglHeadlessContext::recreate() {
  destroyContext();
  return createContext();
}

// The display is left initialised: EGL displays are shared by the whole process, and
// terminating it would pull the ground from under any other context still in use.
EglHeadlessContext::~EglHeadlessContext() {
  destroyContext();
  eglReleaseThread();
}

}  // namespace engine
