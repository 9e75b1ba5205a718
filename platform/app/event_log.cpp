#include "platform/app/event_log.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/base/utf8.h"

namespace engine {

std::string jsonEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // Text from outside (a decoder's message, a file name) may be any bytes; the log stays
      // UTF-8 by writing a stray byte as the four characters \xNN.
      if (const auto ch = utf8CharAt(text, i)) {
        out.append(text.substr(i, ch->length));
        i += ch->length - 1;
      } else {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\\\x%02x", c);  // JSON for the text \xNN
        out += buf;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  return out;
}

namespace {
void writeNumber(std::ostream& out, double v) {
  if (!std::isfinite(v)) {
    out << "null";
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  out << buf;
}

void writeScalar(std::ostream& out, const TraceScalar& v) {
  if (auto* b = std::get_if<bool>(&v)) out << (*b ? "true" : "false");
  else if (auto* i = std::get_if<long long>(&v)) out << *i;
  else if (auto* d = std::get_if<double>(&v)) writeNumber(out, *d);
  else out << '"' << jsonEscape(std::get<std::string>(v)) << '"';
}
}  // namespace

void writeEventJson(std::ostream& out, double t, std::string_view kind, const TraceFields& fields) {
  out << "{\"t\":";
  writeNumber(out, std::round(t * 1e6) / 1e6);
  out << ",\"kind\":\"" << jsonEscape(kind) << '"';
  for (const auto& [key, value] : fields) {
    out << ",\"" << jsonEscape(key) << "\":";
    if (auto* list = std::get_if<std::vector<TraceScalar>>(&value)) {
      out << '[';
      for (size_t i = 0; i < list->size(); ++i) {
        if (i) out << ',';
        writeScalar(out, (*list)[i]);
      }
      out << ']';
    } else {
      std::visit([&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (!std::is_same_v<V, std::vector<TraceScalar>>) writeScalar(out, TraceScalar(v));
      }, value);
    }
  }
  out << "}\n";
}

bool EventLogFile::open(const std::filesystem::path& path) {
  path_ = path;
  errno = 0;
  out_.open(path, std::ios::trunc);
  check("cannot write events to");
  return failure_.empty();
}

void EventLogFile::write(double t, std::string_view kind, const TraceFields& fields) {
  if (!out_.is_open() || !failure_.empty()) return;
  errno = 0;
  writeEventJson(out_, t, kind, fields);
  out_.flush();
  check("could not write events to");
}

void EventLogFile::close() {
  if (!out_.is_open()) return;
  if (failure_.empty()) {
    errno = 0;
    out_.flush();
    check("could not write events to");
  }
  out_.close();
}

void EventLogFile::check(const char* what) {
  if (out_ && out_.is_open()) return;
  if (!failure_.empty()) return;
  failure_ = std::string(what) + " " + path_.string();
  if (errno != 0) failure_ += std::string(": ") + std::strerror(errno);
}

}  // namespace engine
