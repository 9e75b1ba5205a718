#pragma once
// Logging: the printf-style debug log and the platform log with priority and tag.
// On Android both reach logcat; elsewhere they go to stderr and to the event trace as
// {"kind":"log","tag":...,"text":...}.
#include <string_view>

namespace engine {

enum class LogPriority : int { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

// printf-style debug log, tag "engine".
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One unformatted entry in the platform log.
void platformLog(LogPriority priority, std::string_view tag, std::string_view text);
// Silences stderr output (tests that provoke many log lines); the trace still gets them.
void setLogToStderr(bool enabled);

}  // namespace engine
