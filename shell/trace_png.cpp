#include "shell/trace_png.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

// The deflate of the PNG writer compiled in platform/render/stb_implementation.cpp.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);

namespace shell {

namespace {

using Rgb = std::array<uint8_t, 3>;

// 4 bits a channel: close colours (a pencil's soft edge) share a bin.
int binOf(const uint8_t* p) { return (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4); }

std::vector<Rgb> paletteOf(const engine::Image& image) {
  struct Bin {
    long count = 0;
    long sum[3] = {0, 0, 0};
  };
  std::vector<Bin> bins(4096);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    Bin& bin = bins[size_t(binOf(&image.pixels[i]))];
    ++bin.count;
    for (int c = 0; c < 3; ++c) bin.sum[c] += image.pixels[i + c];
  }
  std::vector<std::pair<long, int>> order;  // (count, bin): the most frequent first, then the bin
  for (size_t key = 0; key < bins.size(); ++key)
    if (bins[key].count) order.emplace_back(bins[key].count, int(key));
  std::sort(order.begin(), order.end(), [](auto a, auto b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
  std::vector<Rgb> palette;
  for (size_t k = 0; k < order.size() && palette.size() < size_t(kTracePaletteColours); ++k) {
    const Bin& bin = bins[order[k].second];
    palette.push_back({uint8_t(bin.sum[0] / bin.count), uint8_t(bin.sum[1] / bin.count), uint8_t(bin.sum[2] / bin.count)});
  }
  return palette;
}

uint8_t nearest(const std::vector<Rgb>& palette, const uint8_t* p) {
  int best = 0;
  long bestDistance = -1;
  for (size_t k = 0; k < palette.size(); ++k) {
    long d = 0;
    for (int c = 0; c < 3; ++c) d += long(p[c] - palette[k][c]) * long(p[c] - palette[k][c]);
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = int(k);
  }
  return uint8_t(best);
}

bool wellFormed(const engine::Image& image) {
  return !image.empty() && image.pixels.size() == size_t(image.width) * size_t(image.height) * 4;
}

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void chunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
  put32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc32(&out[start], out.size() - start));
}

}  // namespace

engine::Image reducedColours(const engine::Image& opaque) {
  if (!wellFormed(opaque)) return {};
  const std::vector<Rgb> palette = paletteOf(opaque);
  engine::Image out = opaque;
  for (size_t i = 0; i < out.pixels.size(); i += 4) {
    const Rgb& c = palette[nearest(palette, &opaque.pixels[i])];
    out.pixels[i] = c[0], out.pixels[i + 1] = c[1], out.pixels[i + 2] = c[2], out.pixels[i + 3] = 255;
  }
  return out;
}

std::vector<uint8_t> encodeTracePng(const engine::Image& opaque) {
  if (!wellFormed(opaque)) return {};
  const std::vector<Rgb> palette = paletteOf(opaque);
  // Rows of palette indices, each after its filter byte (0: none, best for a palette).
  std::vector<uint8_t> rows;
  rows.reserve(size_t(opaque.height) * size_t(opaque.width + 1));
  for (int y = 0; y < opaque.height; ++y) {
    rows.push_back(0);
    for (int x = 0; x < opaque.width; ++x)
      rows.push_back(nearest(palette, &opaque.pixels[(size_t(y) * size_t(opaque.width) + size_t(x)) * 4]));
  }
  int packedSize = 0;
  unsigned char* packed = stbi_zlib_compress(rows.data(), int(rows.size()), &packedSize, 9);
  if (!packed) return {};
  const std::vector<uint8_t> deflated(packed, packed + packedSize);
  std::free(packed);

  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put32(header, uint32_t(opaque.width));
  put32(header, uint32_t(opaque.height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter set, no interlace
  chunk(png, "IHDR", header);
  std::vector<uint8_t> colours;
  for (const Rgb& c : palette) colours.insert(colours.end(), c.begin(), c.end());
  chunk(png, "PLTE", colours);
  chunk(png, "IDAT", deflated);
  chunk(png, "IEND", {});
  return png;
}

}  // namespace shell
