#pragma once
// Writes the event trace as JSON lines, each with the virtual time "t" first.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/base/trace.h"

namespace engine {

// The text as the inside of a JSON string: always valid UTF-8, with every byte that is not
// part of a well-formed UTF-8 character written as the text "\xNN".
std::string jsonEscape(std::string_view text);
void writeEventJson(std::ostream& out, double t, std::string_view kind, const TraceFields& fields);

// The event log as a file, flushed line by line so that a run that is killed leaves every event
// up to the kill. A write that fails (a full disk, /dev/full) is kept as the failure, naming the
// file, and nothing more is written.
class EventLogFile {
 public:
  // False, with the failure set, when the file cannot be opened for writing.
  bool open(const std::filesystem::path& path);
  void write(double t, std::string_view kind, const TraceFields& fields);
  // Flushes what is left.
  void close();
  // Empty while every write went through.
  const std::string& failure() const { return failure_; }

 private:
  void check(const char* what);

  std::filesystem::path path_;
  std::ofstream out_;
  std::string failure_;
};

}  // namespace engine
