// The picture decoder, PNG writer and font rasteriser, compiled here rather than linked from a
// prebuilt library: the sanitizer builds instrument them too, and the browser build (whose
// host libstb is not WebAssembly) compiles the same file.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
// The rasteriser asserts on font data it cannot use and then carries on with bounded reads; a
// debug build must not abort on a damaged font where a release build would not. Fonts are
// checked before they get here (font_check.cpp).
#define STBTT_assert(x) ((void)0)
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
