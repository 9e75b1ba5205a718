// The picture decoder, PNG writer and font rasteriser, compiled here rather than linked from a
// prebuilt library: the sanitizer builds instrument them too, and the browser build (whose
// host libstb is not WebAssembly) compiles the same file.
#define STB_IMAGE_IMPLEMENTATION
// The game's pictures are PNG and JPEG; the decoder reads nothing else (its other formats' header
// parsers overflow on hostile numbers, a fuzzer found).
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
// The rasteriser asserts on font data it cannot use and then carries on with bounded reads; a
// debug build must not abort on a damaged font where a release build would not. Fonts are
// checked before they get here (font_check.cpp).
#define STBTT_assert(x) ((void)0)
// Every allocation of the picture decoder starts as zeros: a damaged JPEG may name a
// quantisation table it never defines, which the decoder then reads as it found the memory
// (a fuzzer's input multiplied such garbage into a signed overflow).
#include <cstdlib>
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(p, size) std::realloc(p, size)
#define STBI_FREE(p) std::free(p)
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
