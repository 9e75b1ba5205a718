/*
 * Passes each event to one process-wide sink, or drops it when none is set.
 */
#include "platform/base/trace.h"

namespace engine {
namespace {
// Built on first use, so it also works during static initialization.
TraceSink& sink() {
  static TraceSink s;
  return s;
}
}  // namespace

void setTraceSink(TraceSink s) { sink() = std::move(s); }
bool traceEnabled() { return static_cast<bool>(sink()); }
void trace(std::string_view kind, const TraceFields& fields) {
  if (sink()) sink()(kind, fields);
}

}  // namespace engine
