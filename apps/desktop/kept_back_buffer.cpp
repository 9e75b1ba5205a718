/*
 * Requests preserved swap behaviour on the current draw surface, then goes by what EGL reads back,
 * so it must run once the window's context is current on this thread.
 */
#include "apps/desktop/kept_back_buffer.h"

#include <EGL/egl.h>

bool keepBackBufferAcrossSwaps() {
  const EGLDisplay display = eglGetCurrentDisplay();
  const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
  if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
  // Setting it fails where the surface's config lacks EGL_SWAP_BEHAVIOR_PRESERVED_BIT.
  eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED);
  EGLint behaviour = 0;
  return eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) == EGL_TRUE &&
         behaviour == EGL_BUFFER_PRESERVED;
}
