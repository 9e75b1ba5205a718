#include "shell/child_names.h"

#include <cstdio>
#include <optional>

#include "platform/base/utf8.h"
#include "platform/render/text_raster.h"
#include "platform/scene/director.h"
#include "platform/scene/label.h"

namespace shell {

namespace {

// The font the children's names are shown in.
constexpr const char* kNameFont = "Arial";

bool isSpace(char32_t c) {
  return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

std::string codePointName(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
  return text;
}

std::string utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xF0 | (c >> 18));
    s += char(0x80 | ((c >> 12) & 0x3F));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
  return s;
}

}  // namespace

std::string trimmedName(std::string_view name) {
  size_t begin = 0, end = 0;  // bytes: the first character kept, and past the last
  bool seen = false;
  for (size_t i = 0; i < name.size();) {
    const auto c = engine::utf8CharAt(name, i);
    const size_t length = c ? c->length : 1;
    if (!c || !isSpace(c->codePoint)) {
      if (!seen) begin = i;
      seen = true;
      end = i + length;
    }
    i += length;
  }
  return seen ? std::string(name.substr(begin, end - begin)) : std::string();
}

std::string nameProblem(std::string_view typed) {
  if (typed.empty()) return "Type the child's name.";
  const std::string name = trimmedName(typed);
  if (name.empty()) return "A name needs at least one letter: spaces alone are not a name.";
  size_t characters = 0;
  for (size_t i = 0; i < name.size(); ++characters) {
    const auto c = engine::utf8CharAt(name, i);
    if (!c) return "The name holds something that is not text. Please type it again.";
    if (isControl(c->codePoint)) return "A name is one line, without tabs or line breaks.";
    i += c->length;
  }
  if (characters > kLongestChildName)
    return "A name can have at most " + std::to_string(kLongestChildName) + " characters; this one has " +
           std::to_string(characters) + ".";
  auto& director = engine::Director::shared();
  if (const auto missing = engine::firstCharacterNotInFont(*director.assets(), engine::resolveFontName(kNameFont), name))
    return "The game cannot show the character \"" + utf8Of(*missing) + "\" (" + codePointName(*missing) +
           "). Please write the name with other letters.";
  return "";
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace shell
