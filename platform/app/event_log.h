#pragma once
// Writes the event trace as JSON lines, each with the virtual time "t" first.
#include <ostream>
#include <string_view>

#include "platform/base/trace.h"

namespace engine {

// The text as the inside of a JSON string: always valid UTF-8, with every byte that is not
// part of a well-formed UTF-8 character written as the text "\xNN".
std::string jsonEscape(std::string_view text);
void writeEventJson(std::ostream& out, double t, std::string_view kind, const TraceFields& fields);

}  // namespace engine
