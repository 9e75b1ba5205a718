// Fuzz target: the picture decoder takes any bytes.
#include <cstdint>
#include <span>

#include "platform/base/log.h"
#include "platform/render/image.h"

// Decodes each input and traps if the resulting picture's buffer disagrees with its dimensions; no
// picture is a pass.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::setLogToStderr(false), true);
  (void)quiet;
  const auto image = engine::decodeImage(std::span<const uint8_t>(data, size), "fuzz input");
  // A 3 by 2 picture must hold 24 values; widening first avoids int overflow.
  if (image && image->pixels.size() != size_t(image->width) * size_t(image->height) * 4) __builtin_trap();
  return 0;
}
