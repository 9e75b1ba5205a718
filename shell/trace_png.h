#pragma once
// A kept trace as few bytes as it can honestly be: an opaque picture reduced to at most 16
// colours (white, the faint outline, the pencils the child used and their soft edges) and written
// as an 8-bit palette PNG, which any PNG reader decodes. A full-colour PNG of the same picture
// is several times larger, and the browser's store has about 5 MB for everything.
#include <cstdint>
#include <vector>

#include "platform/render/image.h"

namespace shell {

inline constexpr int kTracePaletteColours = 16;

// The picture's colours reduced to the most frequent ones (alpha is ignored: the picture is
// opaque), each pixel given the nearest; what the PNG holds, decoded.
engine::Image reducedColours(const engine::Image& opaque);
// The PNG bytes of reducedColours(opaque); none for an empty or malformed image.
std::vector<uint8_t> encodeTracePng(const engine::Image& opaque);

}  // namespace shell
