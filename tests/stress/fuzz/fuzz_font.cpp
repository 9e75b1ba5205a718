// Fuzz target: the font check, then the rasteriser for whatever passes it, take any bytes.
#include <cstdint>
#include <span>

#include "platform/base/log.h"
#include "platform/render/text_raster.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::setLogToStderr(false), true);
  (void)quiet;
  engine::TextStyle style;
  style.fontSize = 28;
  style.outline = true;
  style.outlineWidth = 2;
  // Letters with composite accents, kerning pairs and a character the fonts lack.
  engine::rasterizeText(std::span<const unsigned char>(data, size), "fuzz input", "AVATAR To\nÉgyptè 0123 \u4e2d",
                        style);
  return 0;
}
