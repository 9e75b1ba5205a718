/*
 * Turns formatted or ready-made text into one log entry and delivers it to the platform's output
 * and the event trace. `log` formats and then goes through `platformLog`, so both entry points
 * share one delivery path and one process-wide stderr switch.
 */
#include "platform/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/base/trace.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {
namespace {
bool& stderrEnabled() {
  static bool enabled = true;
  return enabled;
}
}  // namespace

void setLogToStderr(bool enabled) { stderrEnabled() = enabled; }

void platformLog(LogPriority priority, std::string_view tag, std::string_view text) {
#ifdef __ANDROID__
  __android_log_write(static_cast<int>(priority), std::string(tag).c_str(), std::string(text).c_str());
#else
  if (stderrEnabled())
    std::fprintf(stderr, "%.*s: %.*s\n", int(tag.size()), tag.data(), int(text.size()), text.data());
#endif
  trace("log", {{"tag", std::string(tag)}, {"text", std::string(text)}});
}

void log(const char* format, ...) {
  char stackBuf[512];
  va_list args;
  va_start(args, format);
  // The first vsnprintf consumes `args`, so a second pass over long text needs its own copy.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, args);
  va_end(args);
  std::string text;
  if (n < 0) {
    // A negative count means formatting failed; the raw format still says which message it was.
    text = format;
  } else if (size_t(n) < sizeof stackBuf) {
    text.assign(stackBuf, size_t(n));
  } else {
    // `n` leaves out the terminator: 600 characters need 601 bytes here, and the later resize
    // drops the NUL again.
    text.resize(size_t(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, copy);
    text.resize(size_t(n));
  }
  va_end(copy);
  platformLog(LogPriority::Debug, "engine", text);
}

}  // namespace engine
