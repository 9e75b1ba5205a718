#include "platform/app/headless_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>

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

}  // namespace

ParseResult parseScript(std::istream& in) {
  ParseResult result;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      result.commands.clear();
      result.error = "line " + std::to_string(number) + ": " + why;
      return result;
    };
    const std::string& verb = w[0];
    if (verb == "wait") {
      double s = 0;
      if (w.size() != 2 || !parseNumber(w[1], s) || s < 0 || s > 3600)
        return fail("wait takes one number of seconds (0 to 3600)");
      result.commands.push_back(Wait{s});
    } else if (verb == "resize") {
      double width = 0, height = 0;
      if (w.size() != 3 || !parseNumber(w[1], width) || !parseNumber(w[2], height) || width < 1 || height < 1 ||
          width > 16384 || height > 16384 || width != std::floor(width) || height != std::floor(height))
        return fail("resize takes two whole numbers W H (1 to 16384)");
      result.commands.push_back(Resize{int(width), int(height)});
    } else if (verb == "down" || verb == "move" || verb == "up" || verb == "cancel") {
      double x = 0, y = 0;
      if (w.size() != 3 || !parseNumber(w[1], x) || !parseNumber(w[2], y) || std::fabs(x) > 1e6 ||
          std::fabs(y) > 1e6)
        return fail(verb + " takes two numbers X Y");
      const auto kind = verb == "down"   ? TouchLine::Down
                        : verb == "move" ? TouchLine::Move
                        : verb == "up"   ? TouchLine::Up
                                         : TouchLine::Cancel;
      result.commands.push_back(TouchLine{kind, float(x), float(y)});
    } else if (verb == "back" || verb == "background" || verb == "foreground" || verb == "context-lost") {
      if (w.size() != 1) return fail(verb + " takes nothing");
      if (verb == "back") result.commands.push_back(Back{});
      if (verb == "background") result.commands.push_back(Background{});
      if (verb == "foreground") result.commands.push_back(Foreground{});
      if (verb == "context-lost") result.commands.push_back(ContextLost{});
    } else if (verb == "shot") {
      if (w.size() != 2 || !validShotName(w[1])) return fail("shot takes one file name NAME.png (letters, digits, _ - .)");
      result.commands.push_back(Shot{w[1]});
    } else {
      return fail("unknown command \"" + verb + "\"");
    }
  }
  return result;
}

ParseResult parseScriptFile(const std::filesystem::path& path) {
  constexpr size_t kMaxScriptBytes = size_t(256) << 20;
  auto failure = [](const std::string& why) {
    ParseResult r;
    r.error = "cannot read script: " + why;
    return r;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failure(std::strerror(errno));
  std::string text;
  std::string error;
  struct stat st {};
  if (::fstat(fd, &st) != 0) error = std::strerror(errno);
  else if (S_ISDIR(st.st_mode)) error = "it is a folder";
  char buf[1 << 16];
  while (error.empty()) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = std::strerror(errno);
    if (n <= 0) break;
    text.append(buf, size_t(n));
    if (text.size() > kMaxScriptBytes) error = "larger than 256 MB";
  }
  ::close(fd);
  if (!error.empty()) return failure(error);
  std::istringstream in(text);
  return parseScript(in);
}

}  // namespace engine::headless
