#pragma once
// Checks a font's bytes before the rasteriser sees them. stb_truetype follows the offsets and
// counts a font gives without comparing them with the file's size, so a damaged font would
// make it read (and crash) outside the file; a font is handed to it only once every structure
// it reads has been found inside the file.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

// Empty when the font is sound; otherwise a short description of the first damage found.
std::string findFontDamage(std::span<const uint8_t> font);

struct FontTable {
  size_t offset = 0;
  size_t length = 0;
};
// The first table directory entry with this tag (as the rasteriser looks tables up), when the
// directory and the entry lie inside the file.
std::optional<FontTable> findFontTable(std::span<const uint8_t> font, const char (&tag)[5]);

}  // namespace engine
