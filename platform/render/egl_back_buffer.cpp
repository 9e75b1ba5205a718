#include "platform/render/egl_back_buffer.h"

#include <EGL/egl.h>

#include <climits>
#include <string_view>
#include <utility>

#include "platform/base/log.h"

namespace engine {
namespace {

// From eglext.h, which not every EGL ships: EXT_buffer_age's and KHR_partial_update's query
// share the value.
constexpr EGLint kBufferAge = 0x313D;

using RectsProc = EGLBoolean(EGLAPIENTRY*)(EGLDisplay, EGLSurface, EGLint*, EGLint);

EglCalls::RectsCall rectsCall(const char* name) {
  const auto proc = reinterpret_cast<RectsProc>(eglGetProcAddress(name));
  if (!proc) return {};
  return [proc](void* display, void* surface, const int* rects, int count) {
    // EGL takes the rectangles as writable in one extension, never writes them.
    return proc(display, surface, const_cast<EGLint*>(rects), count) == EGL_TRUE;
  };
}

bool hasExtension(const char* list, std::string_view name) {
  if (!list) return false;
  std::string_view rest(list);
  while (!rest.empty()) {
    const size_t end = rest.find(' ');
    if (rest.substr(0, end) == name) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

EglCalls eglCallTable() {
  EglCalls calls;
  calls.currentDisplay = [] { return static_cast<void*>(eglGetCurrentDisplay()); };
  calls.currentDrawSurface = [] { return static_cast<void*>(eglGetCurrentSurface(EGL_DRAW)); };
  calls.extensions = [](void* display) { return eglQueryString(display, EGL_EXTENSIONS); };
  calls.queryBufferAge = [](void* display, void* surface, int* age) {
    EGLint value = 0;
    if (eglQuerySurface(display, surface, kBufferAge, &value) != EGL_TRUE) return false;
    *age = value;
    return true;
  };
  calls.setDamageRegionKHR = rectsCall("eglSetDamageRegionKHR");
  calls.swapBuffersWithDamageKHR = rectsCall("eglSwapBuffersWithDamageKHR");
  calls.swapBuffersWithDamageEXT = rectsCall("eglSwapBuffersWithDamageEXT");
  return calls;
}

EglBackBuffer::EglBackBuffer(EglCalls calls, Swapper swapper) : calls_(std::move(calls)), swapper_(swapper) {}

void EglBackBuffer::surfaceChanged() {
  checked_ = false;
  drawnSwaps_ = 0;
}

const EglBackBuffer::Offers& EglBackBuffer::offers() {
  void* display = calls_.currentDisplay ? calls_.currentDisplay() : nullptr;
  void* surface = calls_.currentDrawSurface ? calls_.currentDrawSurface() : nullptr;
  if (checked_ && display == display_ && surface == surface_) return offers_;
  if (checked_) drawnSwaps_ = 0;  // another surface, whose buffers the history never saw
  checked_ = true;
  display_ = display;
  surface_ = surface;
  offers_ = {};
  if (!display || !surface || !calls_.extensions) return offers_;
  const char* list = calls_.extensions(display);
  // An extension is used only with its entry points.
  offers_.partialUpdate = hasExtension(list, "EGL_KHR_partial_update") && bool(calls_.setDamageRegionKHR);
  offers_.age = bool(calls_.queryBufferAge) &&
                (hasExtension(list, "EGL_EXT_buffer_age") || hasExtension(list, "EGL_KHR_partial_update"));
  offers_.swapDamageKHR =
      hasExtension(list, "EGL_KHR_swap_buffers_with_damage") && bool(calls_.swapBuffersWithDamageKHR);
  offers_.swapDamageEXT =
      hasExtension(list, "EGL_EXT_swap_buffers_with_damage") && bool(calls_.swapBuffersWithDamageEXT);
  return offers_;
}

bool EglBackBuffer::reportsAge() { return offers().age; }

int EglBackBuffer::frameStarting() {
  if (damageTold_ > 0) drawnSwaps_ = 0;  // a frame drawn since the last swap, never shown
  ageQueried_ = false;
  damageTold_ = 0;
  const Offers& offer = offers();
  if (!offer.age) return 0;
  int age = 0;
  if (!calls_.queryBufferAge(display_, surface_, &age) || age < 0) return 0;
  ageQueried_ = true;
  return age <= drawnSwaps_ ? age : 0;
}

void EglBackBuffer::frameDamage(const PixelBox& box) {
  if (++damageTold_ > 1) return;  // a second frame before one swap: only the first is told
  damage_ = {box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
  // The region is set once a frame, after the age query and before the surface is drawn into.
  if (swapper_ == Swapper::Host && ageQueried_ && offers_.partialUpdate &&
      !calls_.setDamageRegionKHR(display_, surface_, damage_.data(), 1)) {
    static bool logged = false;
    if (!logged) log("egl: setting the damage region failed; frames are posted whole");
    logged = true;
  }
}

bool EglBackBuffer::swapWithDamage() {
  if (swapper_ != Swapper::Caller || damageTold_ != 1 || !display_ || !surface_) return false;
  if (offers_.swapDamageKHR) return calls_.swapBuffersWithDamageKHR(display_, surface_, damage_.data(), 1);
  if (offers_.swapDamageEXT) return calls_.swapBuffersWithDamageEXT(display_, surface_, damage_.data(), 1);
  return false;
}

void EglBackBuffer::frameEnded(bool swapped) {
  // A swap must show exactly the frame the renderer last drew, or the renderer's history and
  // the buffers part ways.
  if (swapped != (damageTold_ > 0) || damageTold_ > 1) drawnSwaps_ = 0;
  else if (swapped && drawnSwaps_ < INT_MAX) ++drawnSwaps_;
  damageTold_ = 0;
  ageQueried_ = false;
}

}  // namespace engine
