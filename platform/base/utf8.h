#pragma once
// UTF-8 as the engine reads it: well-formed sequences only (no overlong forms, surrogates or
// code points past U+10FFFF).
#include <optional>
#include <string_view>

namespace engine {

struct Utf8Char {
  char32_t codePoint;
  size_t length;  // bytes
};

// The character that starts at s[i]; none when the bytes there are not well-formed UTF-8.
std::optional<Utf8Char> utf8CharAt(std::string_view s, size_t i);

}  // namespace engine
