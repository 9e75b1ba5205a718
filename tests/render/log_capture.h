#pragma once
// Collects the engine's log lines (through the trace sink) for the life of the object.
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/trace.h"

namespace engine::testing {

class LogCapture {
 public:
  LogCapture() {
    setLogToStderr(false);
    setTraceSink([this](std::string_view kind, const TraceFields& fields) {
      if (kind != "log") return;
      for (const auto& [key, value] : fields)
        if (key == "text") lines.push_back(std::get<std::string>(value));
    });
  }
  ~LogCapture() {
    setTraceSink({});
    setLogToStderr(true);
  }
  bool contains(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

}  // namespace engine::testing
