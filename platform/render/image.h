#pragma once
// CPU images: decoding pictures (PNG, JPEG) into premultiplied RGBA and writing PNG files.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// RGBA, 8 bits per channel, rows top to bottom, colour premultiplied by alpha.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4
  bool empty() const { return width <= 0 || height <= 0; }
};

// Decodes PNG or JPEG bytes and premultiplies. None (with a log line naming `what`) when the
// data is not a picture we can read.
std::optional<Image> decodeImage(std::span<const uint8_t> bytes, const std::string& what);
std::optional<Image> loadImageFile(const std::filesystem::path& path);

// A fully transparent image of the given size.
Image transparentImage(int width, int height);

// True when every pixel has full alpha (a JPEG, a PNG without transparency).
bool isOpaque(const Image& image);

// The smallest rectangle of pixels (columns x0 .. x1 - 1, rows y0 .. y1 - 1, top row 0) outside
// which every pixel is zero; empty (x0 == x1) when all of them are.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};
PixelBox nonZeroBox(const Image& image);
// The largest rectangle of pixels that all have full alpha; empty when there is none.
PixelBox largestOpaqueBox(const Image& image);

// Premultiplied RGBA rows (top to bottom) as the bytes of a straight-alpha PNG; none for an
// empty or malformed image.
std::vector<uint8_t> encodePng(const Image& image);
// Writes premultiplied RGBA rows (top to bottom) as a straight-alpha PNG.
bool writePng(const std::filesystem::path& path, const Image& image);

}  // namespace engine
