/*
 * Decodes the single character at a byte offset: the lead byte gives the length, and the finished
 * code point is then checked against the range that length may encode.
 */
#include "platform/base/utf8.h"

#include <cstdint>

namespace engine {

std::optional<Utf8Char> utf8CharAt(std::string_view s, size_t i) {
  if (i >= s.size()) return std::nullopt;
  const auto b0 = uint8_t(s[i]);
  const size_t length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || length > s.size() - i) return std::nullopt;
  // Keeps the lead byte's payload bits. For E2 82 AC the mask is 0x7F >> 3 = 0x0F, and `cp` goes
  // 0x2, 0x82, 0x20AC.
  char32_t cp = length == 1 ? b0 : char32_t(b0 & (0x7F >> length));
  for (size_t k = 1; k < length; ++k) {
    const auto b = uint8_t(s[i + k]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Indexed by length: C0 80 decodes to 0, below the two-byte minimum 0x80, and is refused.
  static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return Utf8Char{cp, length};
}

}  // namespace engine
