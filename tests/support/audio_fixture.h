#pragma once
// Audio tests' fixture: a temporary asset folder with a real WAV tone and stand-in MP3s, and
// the engine's trace split into log lines and audio events.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/trace.h"

namespace audio_test {

namespace fs = std::filesystem;

// A short mono 16-bit sine tone as a WAV file.
inline void writeToneWav(const fs::path& path, double seconds = 0.3) {
  const std::uint32_t rate = 22050;
  const std::uint32_t samples = std::uint32_t(rate * seconds);
  std::vector<std::int16_t> pcm(samples);
  for (std::uint32_t i = 0; i < samples; ++i)
    pcm[i] = std::int16_t(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
  const std::uint32_t dataBytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  out.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/audio-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    engine::setLogToStderr(false);
    engine::setTraceSink([this](std::string_view kind, const engine::TraceFields& fields) {
      std::string line(kind);
      for (const auto& [name, value] : fields) {
        line += " " + name + "=";
        if (auto* s = std::get_if<std::string>(&value)) line += *s;
        if (auto* b = std::get_if<bool>(&value)) line += *b ? "true" : "false";
        if (auto* d = std::get_if<double>(&value)) line += std::to_string(*d);
      }
      if (kind == "log") logs_.push_back(line); else events_.push_back(line);
    });
    writeToneWav(root_ / "Other button.wav");
    std::ofstream(root_ / "LEVEL SCREEN.mp3") << "stand-in, the recorder does not decode";
    std::ofstream(root_ / "A.mp3") << "stand-in";
  }
  void TearDown() override {
    engine::setTraceSink({});
    engine::setLogToStderr(true);
    fs::remove_all(root_);
  }
  bool logged(const std::string& needle) const {
    for (const auto& l : logs_)
      if (l.find(needle) != std::string::npos) return true;
    return false;
  }

  fs::path root_;
  std::vector<std::string> events_, logs_;
};

}  // namespace audio_test
