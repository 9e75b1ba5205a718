#include "platform/render/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/base/log.h"

namespace engine {
namespace {

// Pictures larger than this are refused before any pixel memory is allocated: a few hundred
// kilobytes of PNG can declare 8192 x 8192 and decode to 256 MB, enough for a phone to close
// the game. The game's largest picture is 1024 x 768; four times that a side leaves room for
// sharper art. The cap is on all that decoding holds at its peak, not only on the result.
constexpr int kMaxSide = 4096;
constexpr size_t kMaxPixels = size_t(16) << 20;
constexpr size_t kMaxDecodeBytes = size_t(64) << 20;
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t(256) << 20;

// As stb_image tells a JPEG: a start-of-image marker, which may follow 0xFF fill bytes.
bool isJpeg(std::span<const uint8_t> b) {
  if (b.empty() || b[0] != 0xFF) return false;
  size_t i = 1;
  while (i < b.size() && b[i] == 0xFF) ++i;
  return i < b.size() && b[i] == 0xD8;
}

bool isPng(std::span<const uint8_t> b) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return b.size() >= 8 && std::equal(std::begin(kSignature), std::end(kSignature), b.begin());
}

// stb_image grows its buffer to the length a PNG's data chunk claims before it reads the chunk,
// so a few bytes claiming a gigabyte allocate one: every chunk up to the end must fit in the file.
bool pngChunksFit(std::span<const uint8_t> b) {
  size_t at = 8;
  while (b.size() - at >= 12) {
    const uint32_t length = uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
    if (length > b.size() - at - 12) return false;
    if (b[at + 4] == 'I' && b[at + 5] == 'E' && b[at + 6] == 'N' && b[at + 7] == 'D') return true;
    at += 12 + size_t(length);
  }
  return true;  // cut short: the decoder finds that itself
}

// stb_image decodes a JPEG cut short without complaint (the rest comes out grey), so a missing
// end-of-image marker is treated as truncation.
bool jpegHasEnd(std::span<const uint8_t> b) {
  for (size_t i = b.size(); i >= 2; --i)
    if (b[i - 2] == 0xFF && b[i - 1] == 0xD9) return true;
  return false;
}

// stb_image trusts a JPEG's Huffman tables: it builds each into a fixed array of 257 code
// sizes without checking that the 16 counts add up to at most 256 (a damaged table writes past
// it), and it decodes a code that no symbol has into an index past its arrays. So every table
// the decoder could meet (it takes a marker wherever it finds one) must hold at most 256
// symbols and leave no code unused but the one of all ones at its longest length, which the
// format sets aside and encoders leave out.
bool huffmanTableFits(const uint32_t (&counts)[17]) {
  uint32_t symbols = 0, longest = 0;
  uint64_t space = 0;  // of 2^16 code words
  for (uint32_t length = 1; length <= 16; ++length) {
    symbols += counts[length];
    space += uint64_t(counts[length]) << (16 - length);
    if (counts[length]) longest = length;
  }
  if (symbols > 256 || space > (1u << 16)) return false;
  return symbols == 0 || (1u << 16) - space <= (1u << (16 - longest));
}

// The decoder also keeps its tables in memory it never clears, so a scan that names a table no
// earlier marker defined would decode with leftover bytes as that table. A scan needs its
// components' DC tables when it starts at coefficient 0 and their AC tables when it goes past it.
bool jpegHuffmanTablesFit(std::span<const uint8_t> b) {
  bool defined[2][4] = {};  // [DC, AC][table id]
  for (size_t p = 0; p + 4 <= b.size(); ++p) {
    if (b[p] != 0xFF) continue;
    if (b[p + 1] == 0xDA) {
      const size_t count = p + 4 < b.size() ? b[p + 4] : 0;
      const size_t spectrum = p + 5 + 2 * count;
      if (spectrum + 1 >= b.size()) return false;
      const bool dc = b[spectrum] == 0, ac = b[spectrum + 1] > 0;
      for (size_t c = 0; c < count; ++c) {
        const uint8_t tables = b[p + 6 + 2 * c];
        if (dc && ((tables >> 4) > 3 || !defined[0][tables >> 4])) return false;
        if (ac && ((tables & 15) > 3 || !defined[1][tables & 15])) return false;
      }
      continue;
    }
    if (b[p + 1] != 0xC4) continue;
    long remaining = long(b[p + 2] << 8 | b[p + 3]) - 2;
    // Past the end of the data the decoder reads zeros.
    for (size_t table = p + 4; remaining > 0 && table < b.size();) {
      const uint8_t kind = b[table] >> 4, id = b[table] & 15;
      if (kind <= 1 && id <= 3) defined[kind][id] = true;
      uint32_t counts[17] = {};
      size_t symbols = 0;
      for (size_t i = 1; i <= 16 && table + i < b.size(); ++i) symbols += counts[i] = b[table + i];
      if (!huffmanTableFits(counts)) return false;
      table += 17 + symbols;
      remaining -= long(17 + symbols);
    }
  }
  return true;
}

// A progressive JPEG keeps every coefficient of the picture until its last scan.
bool jpegIsProgressive(std::span<const uint8_t> b) {
  for (size_t p = 0; p + 1 < b.size(); ++p) {
    if (b[p] != 0xFF) continue;
    if (b[p + 1] == 0xC2 || b[p + 1] == 0xC6 || b[p + 1] == 0xCA || b[p + 1] == 0xCE) return true;
    if (b[p + 1] == 0xDA) return false;  // the first scan: the frame header came before it
  }
  return false;
}

// The most memory decoding holds at once, as stb_image decodes (v2.27) and this file copies.
// A PNG: the compressed data with the inflated rows, then those rows with the decoder's image
// (in up to four channels, 16 bits deep as the file is), then that image with its 8-bit RGBA
// conversion; a JPEG: a plane per component (and its coefficients, two bytes each, when
// progressive) with the RGBA output. Last, the output with the copy kept here.
size_t peakDecodeBytes(std::span<const uint8_t> bytes, int w, int h, int channels, bool sixteenBits) {
  const size_t pixels = size_t(w) * size_t(h);
  const size_t rgba = pixels * 4;
  const size_t copy = rgba + rgba;
  if (isJpeg(bytes)) {
    // Planes are padded to whole 16 x 16 blocks.
    const size_t padded = (size_t(w) + 16) * (size_t(h) + 16);
    const size_t plane = padded * (jpegIsProgressive(bytes) ? 3 : 1);
    return std::max(size_t(std::max(channels, 1)) * plane + rgba, copy);
  }
  // A palette counts as its colours' channels, more than its rows hold.
  const size_t depth = sixteenBits ? 2 : 1;
  const size_t fileChannels = size_t(std::clamp(channels, 1, 4));
  const size_t ownChannels = std::min<size_t>(4, fileChannels + 1);
  const size_t rows = pixels * fileChannels * depth + size_t(h);
  const size_t own = pixels * ownChannels * depth;
  const bool converts = ownChannels != 4 || sixteenBits;
  return std::max({bytes.size() + rows, rows + own, converts ? own + rgba : 0, copy});
}

}  // namespace

std::optional<Image> decodeImage(std::span<const uint8_t> bytes, const std::string& what) {
  if (bytes.empty()) {
    log("image: %s is empty", what.c_str());
    return std::nullopt;
  }
  if (bytes.size() > size_t(INT32_MAX)) {
    log("image: %s is too large to decode", what.c_str());
    return std::nullopt;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = int(bytes.size());
  // Before any call into the decoder: reading the header builds the tables already.
  if (isJpeg(bytes) && !jpegHuffmanTablesFit(bytes)) {
    log("image: %s has a damaged or missing JPEG Huffman table", what.c_str());
    return std::nullopt;
  }
  if (isPng(bytes) && !pngChunksFit(bytes)) {
    log("image: %s has a PNG chunk longer than the file", what.c_str());
    return std::nullopt;
  }
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
    log("image: %s is not a picture we can read (%s)", what.c_str(), stbi_failure_reason());
    return std::nullopt;
  }
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || size_t(w) * size_t(h) > kMaxPixels) {
    log("image: %s is %d x %d pixels, larger than a picture may be (%d a side, %zu pixels)", what.c_str(), w, h,
        kMaxSide, kMaxPixels);
    return std::nullopt;
  }
  const bool sixteenBits = stbi_is_16_bit_from_memory(data, length) != 0;
  if (const size_t peak = peakDecodeBytes(bytes, w, h, channels, sixteenBits); peak > kMaxDecodeBytes) {
    log("image: %s is %d x %d pixels and would take %zu MB to decode, more than a picture may (%zu MB)",
        what.c_str(), w, h, peak >> 20, kMaxDecodeBytes >> 20);
    return std::nullopt;
  }
  if (isJpeg(bytes) && !jpegHasEnd(bytes)) {
    log("image: %s is a truncated JPEG", what.c_str());
    return std::nullopt;
  }
  stbi_uc* decoded = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!decoded) {
    log("image: %s is corrupt (%s)", what.c_str(), stbi_failure_reason());
    return std::nullopt;
  }
  Image image;
  image.width = w;
  image.height = h;
  const size_t n = size_t(w) * size_t(h) * 4;
  image.pixels.assign(decoded, decoded + n);
  stbi_image_free(decoded);
  for (size_t i = 0; i < n; i += 4) {
    const unsigned a = image.pixels[i + 3];
    if (a == 255) continue;
    for (size_t c = 0; c < 3; ++c)
      image.pixels[i + c] = uint8_t((image.pixels[i + c] * a + 127) / 255);
  }
  return image;
}

std::optional<Image> loadImageFile(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    log("image: cannot open %s (%s)", path.string().c_str(), ec.message().c_str());
    return std::nullopt;
  }
  if (size > kMaxFileBytes) {
    log("image: %s is too large (%ju bytes)", path.string().c_str(), size);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(size);
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
    log("image: cannot read %s", path.string().c_str());
    return std::nullopt;
  }
  return decodeImage(bytes, path.string());
}

Image transparentImage(int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(size_t(width) * size_t(height) * 4, 0);
  return image;
}

std::vector<uint8_t> encodePng(const Image& image) {
  if (image.empty() || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) return {};
  std::vector<uint8_t> straight(image.pixels.size());
  for (size_t i = 0; i < straight.size(); i += 4) {
    const unsigned a = image.pixels[i + 3];
    straight[i + 3] = uint8_t(a);
    for (size_t c = 0; c < 3; ++c)
      straight[i + c] = a == 0 ? 0 : uint8_t(std::min(255u, (image.pixels[i + c] * 255u + a / 2) / a));
  }
  std::vector<uint8_t> png;
  const auto append = [](void* to, void* data, int size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    static_cast<std::vector<uint8_t>*>(to)->insert(static_cast<std::vector<uint8_t>*>(to)->end(), bytes, bytes + size);
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, straight.data(), image.width * 4)) return {};
  return png;
}

bool writePng(const std::filesystem::path& path, const Image& image) {
  // Encoded in memory and written here: stbi_write_png does not notice a write that fails.
  const std::vector<uint8_t> png = encodePng(image);
  if (png.empty()) {
    log("image: not writing %s: the image is empty or malformed", path.string().c_str());
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  out.close();
  if (!out) {
    log("image: cannot write %s", path.string().c_str());
    return false;
  }
  return true;
}

bool isOpaque(const Image& image) {
  for (size_t i = 3; i < image.pixels.size(); i += 4)
    if (image.pixels[i] != 255) return false;
  return !image.empty();
}

PixelBox nonZeroBox(const Image& image) {
  PixelBox box{image.width, image.height, 0, 0};
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.pixels.data() + size_t(y) * size_t(image.width) * 4;
    auto zero = [row](int x) {
      uint32_t p;
      std::memcpy(&p, row + size_t(x) * 4, 4);
      return p == 0;
    };
    int x = 0;
    while (x < image.width && zero(x)) ++x;
    if (x == image.width) continue;
    int last = image.width - 1;
    while (zero(last)) --last;
    box.x0 = std::min(box.x0, x);
    box.x1 = std::max(box.x1, last + 1);
    box.y0 = std::min(box.y0, y);
    box.y1 = y + 1;
  }
  return box.empty() ? PixelBox{} : box;
}

PixelBox largestOpaqueBox(const Image& image) {
  // Row by row, each column's run of opaque pixels ending at this row; the largest rectangle
  // under that histogram comes from a stack of rising runs.
  std::vector<int> run(size_t(image.width) + 1, 0);
  std::vector<int> stack;
  PixelBox best;
  long bestArea = 0;
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.pixels.data() + size_t(y) * size_t(image.width) * 4;
    for (int x = 0; x < image.width; ++x) run[size_t(x)] = row[size_t(x) * 4 + 3] == 255 ? run[size_t(x)] + 1 : 0;
    stack.clear();
    for (int x = 0; x <= image.width; ++x) {
      while (!stack.empty() && run[size_t(stack.back())] >= run[size_t(x)]) {
        const int height = run[size_t(stack.back())];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        const long area = long(height) * (x - left);
        if (area > bestArea) {
          bestArea = area;
          best = PixelBox{left, y + 1 - height, x, y + 1};
        }
      }
      stack.push_back(x);
    }
  }
  return best;
}

}  // namespace engine
