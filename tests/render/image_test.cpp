// Decoding pictures into premultiplied RGBA, refusing bad ones, and writing PNG back.
#include <gtest/gtest.h>

#include <algorithm>
#include <stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "log_capture.h"
#include "platform/render/image.h"

namespace engine {
namespace {

// Straight-alpha RGBA 4x2: top row red opaque, green half transparent, blue clear, white;
// bottom row a grey ramp, opaque.
std::vector<uint8_t> straightPixels() {
  // The second and third pixels tell premultiplied output from straight: green becomes 255 * 128 /
  // 255 = 128, and blue under zero alpha becomes 0.
  return {255, 0, 0, 255,   0, 255, 0, 128,   0, 0, 255, 0,     255, 255, 255, 255,
          0, 0, 0, 255,     80, 80, 80, 255,  160, 160, 160, 255, 240, 240, 240, 255};
}

// Write callback for stb, with the output vector as its context. It appends, so the result is
// right however many pieces the encoder hands over.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* p = static_cast<uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

std::vector<uint8_t> encodePng(int w, int h, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(appendBytes, &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

// Quality 95 is still lossy, so tests on these pixels need a tolerance.
std::vector<uint8_t> encodeJpeg(int w, int h, const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> out;
  stbi_write_jpg_to_func(appendBytes, &out, w, h, 3, rgb.data(), 95);
  return out;
}

const uint8_t* px(const Image& im, int x, int y) { return &im.pixels[(size_t(y) * im.width + x) * 4]; }

void expectNear(const uint8_t* p, std::array<int, 4> want, int tol) {
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(int(p[c]), want[c], tol) << "channel " << c;
}

TEST(DecodeImage, PngIsPremultiplied) {
  auto image = decodeImage(encodePng(4, 2, straightPixels()), "test.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 4);
  EXPECT_EQ(image->height, 2);
  expectNear(px(*image, 0, 0), {255, 0, 0, 255}, 0);
  expectNear(px(*image, 1, 0), {0, 128, 0, 128}, 1);
  expectNear(px(*image, 2, 0), {0, 0, 0, 0}, 0);  // colour under zero alpha is gone
  expectNear(px(*image, 1, 1), {80, 80, 80, 255}, 0);
}

TEST(DecodeImage, JpegDecodesOpaque) {
  // 16x8: left half orange, right half dark blue.
  std::vector<uint8_t> rgb;
  // Each colour fills one 8 x 8 block, the unit JPEG codes in, and the sampled columns 2 and 13
  // lie away from the edge between them.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      if (x < 8) rgb.insert(rgb.end(), {250, 150, 30});
      else rgb.insert(rgb.end(), {20, 40, 120});
    }
  auto image = decodeImage(encodeJpeg(16, 8, rgb), "test.jpg");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 16);
  EXPECT_EQ(image->height, 8);
  expectNear(px(*image, 2, 4), {250, 150, 30, 255}, 12);
  expectNear(px(*image, 13, 4), {20, 40, 120, 255}, 12);
}

std::vector<uint8_t> truncated(std::vector<uint8_t> bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

std::vector<uint8_t> hugeHeader() {
  // A valid PNG signature and IHDR claiming 100000 x 100000 pixels.
  std::vector<uint8_t> png = encodePng(4, 2, straightPixels());
  // 0x000186A0 is 100000, big-endian. The 8-byte signature, the chunk length and the chunk type
  // put the width at byte 16 and the height at byte 20.
  const uint8_t side[4] = {0x00, 0x01, 0x86, 0xA0};
  std::copy(side, side + 4, png.begin() + 16);
  std::copy(side, side + 4, png.begin() + 20);
  return png;
}

std::vector<uint8_t> bigJpeg() {
  std::vector<uint8_t> rgb(64 * 64 * 3);
  // The cast wraps modulo 256, giving 0, 7, 14 ... 252, 3 and so on: varied pixels rather than a
  // flat picture.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7);
  return encodeJpeg(64, 64, rgb);
}

// A JPEG whose first Huffman table claims 16 x 17 = 272 codes: more than the 256 a table holds.
std::vector<uint8_t> overfullHuffmanTable() {
  std::vector<uint8_t> jpeg = bigJpeg();
  // After the FF C4 marker come two length bytes and a table id, so the 16 counts, one per code
  // length, sit at p + 5 to p + 20. The loop bound keeps the last of them inside the file.
  for (size_t p = 0; p + 21 < jpeg.size(); ++p)
    if (jpeg[p] == 0xFF && jpeg[p + 1] == 0xC4) {
      for (size_t i = 0; i < 16; ++i) jpeg[p + 5 + i] = 17;
      break;
    }
  return jpeg;
}

// A JPEG whose scan names Huffman tables 2 for its first component, which no marker defines:
// the decoder would take whatever its memory held for them.
std::vector<uint8_t> scanWithUndefinedHuffmanTables() {
  std::vector<uint8_t> jpeg = bigJpeg();
  for (size_t p = 0; p + 6 < jpeg.size(); ++p)
    if (jpeg[p] == 0xFF && jpeg[p + 1] == 0xDA) {
      // After FF DA come two length bytes, the component count and the first component's id; the
      // next byte holds its DC table in the high four bits and its AC table in the low four.
      jpeg[p + 6] = 0x22;
      break;
    }
  return jpeg;
}

// Bits into bytes, least significant first, as deflate packs them.
class BitWriter {
 public:
  // Deflate header fields go through here and Huffman codes through `code`; the two differ only in
  // bit order. For example bits(1, 2) emits 1, 0 while code(1, 2) emits 0, 1.
  void bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bit((value >> i) & 1);
  }
  // Huffman codes go most significant bit first.
  void code(uint32_t value, int length) {
    for (int i = length - 1; i >= 0; --i) bit((value >> i) & 1);
  }
  // Call this last: it moves the bytes out but leaves `used_` as it was. A partly filled last byte
  // is already padded with zero bits.
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  void bit(uint32_t b) {
    if (used_ == 0) bytes_.push_back(0);
    bytes_.back() |= uint8_t(b << used_);
    used_ = (used_ + 1) % 8;
  }
  std::vector<uint8_t> bytes_;
  // Bits taken in the last byte, 0 to 7; at 0 the next bit opens a new byte.
  int used_ = 0;
};

// The bitwise CRC-32 that PNG chunks carry. Inverting on entry and exit lets a result be passed
// back as `crc` to continue over more bytes.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    // The subtraction makes a mask of all ones when the low bit is set and of zeros otherwise, so
    // the polynomial is applied only for a set bit.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void appendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  auto be32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(uint8_t(v >> shift));
  };
  // The length counts the data alone, while the checksum below covers the type and the data. An
  // empty chunk such as IEND thus has length 0 and a checksum over its four type bytes.
  be32(uint32_t(data.size()));
  // An index rather than a pointer, because the inserts that follow may reallocate the vector.
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  be32(crc32(&png[start], png.size() - start));
}

// A decompression bomb: a valid grey PNG of `side` x `side` black pixels whose data is one
// fixed-code deflate block of back-references, a few hundred kilobytes however large it claims.
std::vector<uint8_t> blackPngBomb(uint32_t side) {
  // Widened before multiplying, as the product can pass 32 bits. A side of 300 gives 300 * 301 =
  // 90300 bytes.
  const uint64_t raw = uint64_t(side) * (side + 1);  // each row: filter byte, then pixels
  BitWriter deflate;
  deflate.bits(1, 1);  // the last block
  deflate.bits(1, 2);  // fixed codes
  // One literal must come first: a copy at distance 1 repeats the byte before it, and at the start
  // there is none.
  deflate.code(0x30, 8);  // literal 0
  uint64_t left = raw - 1;
  // Each copy yields 258 zeros for 13 bits. For side 300, 90299 bytes remain: 349 copies leave
  // 257, which the next loop writes as literals. For side 8192, 260143 copies take about 423,000
  // bytes.
  for (; left >= 258; left -= 258) {
    deflate.code(0xC5, 8);  // length 258
    deflate.code(0, 5);     // distance 1
  }
  for (; left > 0; --left) deflate.code(0x30, 8);
  deflate.code(0, 7);  // end of block
  std::vector<uint8_t> zlib = {0x78, 0x01};
  const std::vector<uint8_t> body = deflate.take();
  zlib.insert(zlib.end(), body.begin(), body.end());
  // Adler-32 keeps two sums. The low one starts at 1 and zeros never change it; the high one adds
  // the low one per byte, so it ends at the byte count modulo 65521. For side 300 that is 90300 -
  // 65521 = 24779.
  const uint32_t adler = uint32_t(raw % 65521) << 16 | 1;  // of zeros only
  for (int shift = 24; shift >= 0; shift -= 8) zlib.push_back(uint8_t(adler >> shift));

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  for (uint32_t v : {side, side})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(uint8_t(v >> shift));
  header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, no interlace
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", zlib);
  appendChunk(png, "IEND", {});
  return png;
}

// Shows that the generator makes a decodable file at a permitted size, so the refusal of the 8192
// one below can be put down to its size. The last pixel is checked because it needs the whole
// stream.
TEST(DecodeImage, TheBombFixtureIsARealPicture) {
  auto image = decodeImage(blackPngBomb(300), "bomb.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 300);
  EXPECT_EQ(image->height, 300);
  expectNear(px(*image, 299, 299), {0, 0, 0, 255}, 0);
}

// The game's pictures are at most 1024 x 768; a picture past 4096 a side, or one whose decoding
// would hold more than 64 MB at its peak (the decoder's rows and image, the RGBA result and its
// copy: 4096 x 4096 does), is refused before it is decoded, however small its file.
TEST(DecodeImage, PicturesPastTheSizeLimitAreRefusedBeforeDecoding) {
  const std::vector<uint8_t> bomb = blackPngBomb(8192);
  EXPECT_LT(bomb.size(), 512u * 1024);  // 256 MB once decoded
  struct SizeCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool decodes;
  };
  const std::vector<SizeCase> cases = {
      {"8192 x 8192 bomb", bomb, false},
      {"4096 x 4096 bomb", blackPngBomb(4096), false},
      {"2048 x 2048 bomb", blackPngBomb(2048), true},
      {"4097 wide", encodePng(4097, 1, std::vector<uint8_t>(4097 * 4, 255)), false},
      {"4097 tall", encodePng(1, 4097, std::vector<uint8_t>(4097 * 4, 255)), false},
      {"4096 wide", encodePng(4096, 1, std::vector<uint8_t>(4096 * 4, 255)), true},
      {"4096 tall", encodePng(1, 4096, std::vector<uint8_t>(4096 * 4, 255)), true},
  };
  for (const SizeCase& c : cases) {
    testing::LogCapture logs;
    EXPECT_EQ(decodeImage(c.bytes, "pictures/big.png").has_value(), c.decodes) << c.name;
    if (c.decodes) continue;
    ASSERT_EQ(logs.lines.size(), 1u) << c.name;
    EXPECT_TRUE(logs.contains("pictures/big.png")) << c.name;
  }
}

// A PNG whose data chunk claims about a gigabyte: the decoder would grow its buffer to that.
std::vector<uint8_t> pngClaimingAGigabyteOfData() {
  std::vector<uint8_t> png = encodePng(4, 2, straightPixels());
  for (size_t at = 8; at + 8 <= png.size();) {
    const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    if (std::equal(png.begin() + long(at) + 4, png.begin() + long(at) + 8, "IDAT")) {
      png[at] = 0x3F;  // 0x3Fxxxxxx bytes
      break;
    }
    at += 12 + length;
  }
  return png;
}

struct BadCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

TEST(DecodeImage, BadDataGivesNoneAndALogLineNamingTheFile) {
  const std::vector<BadCase> cases = {
      {"empty", {}},
      {"garbage", std::vector<uint8_t>(300, 0x5A)},
      {"truncated png", truncated(encodePng(4, 2, straightPixels()))},
      {"png chunk longer than the file", pngClaimingAGigabyteOfData()},
      {"truncated jpeg", truncated(bigJpeg())},
      {"overfull jpeg huffman table", overfullHuffmanTable()},
      {"scan naming undefined huffman tables", scanWithUndefinedHuffmanTables()},
      {"absurd size", hugeHeader()},
  };
  for (const BadCase& c : cases) {
    testing::LogCapture logs;
    EXPECT_FALSE(decodeImage(c.bytes, "pictures/bad-one.png")) << c.name;
    ASSERT_EQ(logs.lines.size(), 1u) << c.name;
    EXPECT_TRUE(logs.contains("pictures/bad-one.png")) << c.name;
  }
}

// Refused before the decoder, which would first grow its buffer to the claimed gigabyte.
TEST(DecodeImage, APngChunkLongerThanTheFileIsRefusedBeforeDecoding) {
  testing::LogCapture logs;
  EXPECT_FALSE(decodeImage(pngClaimingAGigabyteOfData(), "pictures/claims.png"));
  EXPECT_TRUE(logs.contains("PNG chunk longer than the file"));
}

class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory,
    // which TearDown removes with its contents.
    dir_ = std::filesystem::temp_directory_path() /
           ("render-image-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(ImageFiles, WritePngRoundTripsPremultipliedPixels) {
  auto original = decodeImage(encodePng(4, 2, straightPixels()), "original");
  ASSERT_TRUE(original);
  const auto path = dir_ / "round.png";
  ASSERT_TRUE(writePng(path, *original));
  auto back = loadImageFile(path);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->width, 4);
  ASSERT_EQ(back->height, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const uint8_t* a = px(*original, x, y);
      // PNG stores straight alpha, so writing must undo the premultiplying that loading does
      // again: green 128 at alpha 128 is stored as 255 and comes back as 128. Stored as it stood
      // it would come back as about 64. The tolerance of 1 allows for rounding both ways.
      expectNear(px(*back, x, y), {a[0], a[1], a[2], a[3]}, 1);
    }
}

TEST_F(ImageFiles, MissingFileAndUnwritableImageAreLogged) {
  testing::LogCapture logs;
  EXPECT_FALSE(loadImageFile(dir_ / "no-such.png"));
  EXPECT_TRUE(logs.contains("no-such.png"));
  EXPECT_FALSE(writePng(dir_ / "empty.png", Image{}));
  // The picture itself is a good one, so the missing parent directory is what makes the write
  // fail.
  EXPECT_FALSE(writePng(dir_ / "no-dir" / "x.png", *decodeImage(encodePng(4, 2, straightPixels()), "x")));
  EXPECT_TRUE(logs.contains("x.png"));
}

// Alpha rows, '#' full, '+' partial, '.' none.
Image alphaImage(std::initializer_list<const char*> rows) {
  Image image;
  // The first row sets the width, so the others must be at least as long and the list must not be
  // empty.
  image.width = int(std::strlen(*rows.begin()));
  image.height = int(rows.size());
  for (const char* row : rows)
    for (int x = 0; x < image.width; ++x) {
      // Colour is set equal to alpha, which keeps each pixel valid as premultiplied.
      const uint8_t a = row[x] == '#' ? 255 : row[x] == '+' ? 128 : 0;
      image.pixels.insert(image.pixels.end(), {a, a, a, a});
    }
  return image;
}

// Boxes are half-open: {1, 1, 5, 4} covers columns 1 to 4 and rows 1 to 3. In the partial-alpha
// case the 2 x 3 block on the left, 6 pixels, beats a full row of 4. Both arms of the L hold 4
// pixels, so that case fixes which of two equal boxes is returned: the column.
TEST(LargestOpaqueBox, FindsTheLargestRectangleOfFullAlpha) {
  struct Case {
    const char* name;
    Image image;
    PixelBox want;
  };
  const Case cases[] = {
      {"AFramedPicture", alphaImage({"......", ".####.", ".####.", ".####.", "......"}), {1, 1, 5, 4}},
      {"PartialAlphaIsNotOpaque", alphaImage({"####", "##+#", "####"}), {0, 0, 2, 3}},
      {"AnLShapeGivesItsLongerArm", alphaImage({"#...", "#...", "#...", "####"}), {0, 0, 1, 4}},
      {"AllOpaque", alphaImage({"###", "###"}), {0, 0, 3, 2}},
      {"NoneOpaque", alphaImage({"+.", ".+"}), {}},
  };
  for (const Case& c : cases) {
    const PixelBox got = largestOpaqueBox(c.image);
    EXPECT_TRUE(got.x0 == c.want.x0 && got.y0 == c.want.y0 && got.x1 == c.want.x1 && got.y1 == c.want.y1)
        << c.name << ": " << got.x0 << "," << got.y0 << " - " << got.x1 << "," << got.y1;
  }
}

}  // namespace
}  // namespace engine
