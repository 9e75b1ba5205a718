/*
 * Turns the engine's trace events into plain strings that a test can compare. An instance is the
 * trace sink from construction to destruction: each event goes through field() and scalar() into
 * lines, and take() hands the lines over. The destructor installs an empty sink and turns stderr
 * logging on, whatever was set before, so two recorders should not overlap.
 */
#pragma once
// Collects the engine's trace for a test: "log" events as "tag: text", "host" events as
// "class.method(args)".
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/trace.h"

class TraceRecorder {
 public:
  TraceRecorder() {
    engine::setLogToStderr(false);
    engine::setTraceSink([this](std::string_view kind, const engine::TraceFields& fields) {
      if (kind == "log") lines.push_back(field(fields, "tag") + ": " + field(fields, "text"));
      if (kind == "host")
        lines.push_back("host " + field(fields, "class") + "." + field(fields, "method") + "(" +
                        field(fields, "args") + ")");
    });
  }
  ~TraceRecorder() {
    engine::setTraceSink({});
    engine::setLogToStderr(true);
  }
  // The sink holds this object's address, so a copy would have lines that no event reaches.
  TraceRecorder(const TraceRecorder&) = delete;
  TraceRecorder& operator=(const TraceRecorder&) = delete;

  // Leaves the recorder empty, so each call returns just the events since the last one.
  std::vector<std::string> take() { return std::exchange(lines, {}); }

 private:
  static std::string scalar(const engine::TraceScalar& v) {
    if (auto* s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
    if (auto* i = std::get_if<long long>(&v)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return std::to_string(std::get<double>(v));
  }
  // A plain string comes back bare, while strings inside a list are quoted by scalar(): a list of
  // the text 3 and the number 3 reads "3", 3. Other single values give "?", and an absent field
  // gives "<missing>", so either shows up in a failed comparison.
  static std::string field(const engine::TraceFields& fields, std::string_view name) {
    for (const auto& [key, value] : fields) {
      if (key != name) continue;
      if (auto* s = std::get_if<std::string>(&value)) return *s;
      if (auto* list = std::get_if<std::vector<engine::TraceScalar>>(&value)) {
        std::string out;
        for (const auto& item : *list) out += (out.empty() ? "" : ", ") + scalar(item);
        return out;
      }
      return "?";
    }
    return "<missing>";
  }

  std::vector<std::string> lines;
};
