#include "platform/app/headless_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <sstream>
#include <utility>

namespace engine::headless {

namespace {

bool parseNumber(const std::string& text, double& out) {
  try {
    size_t used = 0;
    out = std::stod(text, &used);
    return used == text.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

// A shot name is a plain file name ending in .png: no folders, nothing hidden.
bool validShotName(const std::string& name) {
  if (name.size() < 5 || name.substr(name.size() - 4) != ".png" || name[0] == '.') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

// No command comes near this; a longer line is refused before more of it is read.
constexpr size_t kMaxLineBytes = 4096;

// One line: a command, nothing (blank or a comment), or why it is bad.
struct Line {
  std::optional<Command> command;
  std::string error;
};

Line parseLine(std::string line) {
  if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
  std::istringstream words(line);
  std::vector<std::string> w;
  for (std::string s; words >> s;) w.push_back(s);
  if (w.empty()) return {};
  auto fail = [](std::string why) { return Line{std::nullopt, std::move(why)}; };
  const std::string& verb = w[0];
  if (verb == "wait") {
    double s = 0;
    if (w.size() != 2 || !parseNumber(w[1], s) || s < 0 || s > 3600)
      return fail("wait takes one number of seconds (0 to 3600)");
    return {Wait{s}, {}};
  }
  if (verb == "resize") {
    double width = 0, height = 0;
    if (w.size() != 3 || !parseNumber(w[1], width) || !parseNumber(w[2], height) || width < 1 || height < 1 ||
        width > 16384 || height > 16384 || width != std::floor(width) || height != std::floor(height))
      return fail("resize takes two whole numbers W H (1 to 16384)");
    return {Resize{int(width), int(height)}, {}};
  }
  if (verb == "down" || verb == "move" || verb == "up" || verb == "cancel") {
    double x = 0, y = 0;
    if (w.size() != 3 || !parseNumber(w[1], x) || !parseNumber(w[2], y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
      return fail(verb + " takes two numbers X Y");
    const auto kind = verb == "down"   ? TouchLine::Down
                      : verb == "move" ? TouchLine::Move
                      : verb == "up"   ? TouchLine::Up
                                       : TouchLine::Cancel;
    return {TouchLine{kind, float(x), float(y)}, {}};
  }
  if (verb == "back" || verb == "background" || verb == "foreground" || verb == "context-lost") {
    if (w.size() != 1) return fail(verb + " takes nothing");
    if (verb == "back") return {Back{}, {}};
    if (verb == "background") return {Background{}, {}};
    if (verb == "foreground") return {Foreground{}, {}};
    return {ContextLost{}, {}};
  }
  if (verb == "shot") {
    if (w.size() != 2 || !validShotName(w[1])) return fail("shot takes one file name NAME.png (letters, digits, _ - .)");
    return {Shot{w[1]}, {}};
  }
  return fail("unknown command \"" + verb + "\"");
}

// Numbers the lines it is given and hands their commands on, until a bad line or the sink stops.
class LineReader {
 public:
  explicit LineReader(const CommandSink& sink) : sink_(sink) {}
  // False once reading should stop (error() says whether for a bad line).
  bool feed(std::string line) {
    ++number_;
    Line parsed = parseLine(std::move(line));
    if (!parsed.error.empty()) {
      error_ = "line " + std::to_string(number_) + ": " + parsed.error;
      return false;
    }
    return !parsed.command || sink_(std::move(*parsed.command));
  }
  const std::string& error() const { return error_; }
  // The error for the line being read, which runs past the limit.
  std::string tooLong() const {
    return "line " + std::to_string(number_ + 1) + ": longer than " + std::to_string(kMaxLineBytes) + " bytes";
  }

 private:
  const CommandSink& sink_;
  int number_ = 0;
  std::string error_;
};

ParseResult collect(const std::function<std::string(const CommandSink&)>& read) {
  ParseResult result;
  result.error = read([&](Command&& c) {
    result.commands.push_back(std::move(c));
    return true;
  });
  if (!result.error.empty()) result.commands.clear();
  return result;
}

}  // namespace

std::string readScript(std::istream& in, const CommandSink& sink) {
  LineReader reader(sink);
  std::string line;
  for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
    if (c != '\n') {
      line += char(c);
      if (line.size() > kMaxLineBytes) return reader.tooLong();
      continue;
    }
    if (!reader.feed(std::exchange(line, {}))) return reader.error();
  }
  if (!line.empty()) reader.feed(std::move(line));
  return reader.error();
}

std::string readScriptFile(const std::filesystem::path& path, const CommandSink& sink) {
  constexpr size_t kMaxScriptBytes = size_t(256) << 20;
  auto failure = [](const std::string& why) { return "cannot read script: " + why; };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failure(std::strerror(errno));
  LineReader reader(sink);
  std::string error, pending;
  struct stat st {};
  if (::fstat(fd, &st) != 0) error = failure(std::strerror(errno));
  else if (S_ISDIR(st.st_mode)) error = failure("it is a folder");
  char buf[1 << 16];
  size_t total = 0;
  bool reading = error.empty();
  while (reading) {
    // Never more than one line past what is held: a file with no line ends is refused having
    // read no more than the limit.
    const size_t room = std::min(sizeof buf, kMaxLineBytes + 1 - pending.size());
    const ssize_t n = ::read(fd, buf, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = failure(std::strerror(errno));
    if (n <= 0) break;
    total += size_t(n);
    if (total > kMaxScriptBytes) {
      error = failure("larger than 256 MB");
      break;
    }
    pending.append(buf, size_t(n));
    size_t from = 0;
    for (size_t eol; reading && (eol = pending.find('\n', from)) != std::string::npos; from = eol + 1)
      reading = reader.feed(pending.substr(from, eol - from));
    pending.erase(0, from);
    if (reading && pending.size() > kMaxLineBytes) {
      error = reader.tooLong();
      break;
    }
  }
  ::close(fd);
  if (reading && error.empty() && !pending.empty()) reader.feed(std::move(pending));
  return error.empty() ? reader.error() : error;
}

ParseResult parseScript(std::istream& in) {
  return collect([&](const CommandSink& sink) { return readScript(in, sink); });
}

ParseResult parseScriptFile(const std::filesystem::path& path) {
  return collect([&](const CommandSink& sink) { return readScriptFile(path, sink); });
}

}  // namespace engine::headless
