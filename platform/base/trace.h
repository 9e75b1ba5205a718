#pragma once
// The engine's event trace: scenes, sounds, volumes, log lines, store writes, host calls.
// Hosts that want an event log (the headless player, tests) install one sink; without a
// sink, emitting costs a branch.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using TraceScalar = std::variant<bool, long long, double, std::string>;
using TraceValue = std::variant<bool, long long, double, std::string, std::vector<TraceScalar>>;
using TraceFields = std::vector<std::pair<std::string, TraceValue>>;
using TraceSink = std::function<void(std::string_view kind, const TraceFields& fields)>;

// Installs (or, with an empty function, removes) the one trace sink.
void setTraceSink(TraceSink sink);
bool traceEnabled();
void trace(std::string_view kind, const TraceFields& fields = {});

}  // namespace engine
