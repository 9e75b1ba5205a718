// Fuzz target: the headless player's script parser takes any bytes.
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/app/headless_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const auto result = engine::headless::parseScript(in);
  if (!result.ok() && !result.commands.empty()) __builtin_trap();  // nothing runs from a bad script
  return 0;
}
