#pragma once
// Where the game's pictures, fonts and sounds come from. Every loader asks an AssetSource for
// the bytes of a named asset; the host picks the source: the file system on the desktop and in
// the headless player, the host's reader through JNI on Android.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using AssetBytes = std::vector<uint8_t>;

// Asset names come from data: only plain relative names ("fonts/x.ttf"), never absolute ones,
// parent references or embedded NULs.
bool isPlainAssetName(std::string_view name);

class AssetSource {
 public:
  AssetSource() : serial_(nextSerial()) {}
  virtual ~AssetSource() = default;
  AssetSource(const AssetSource&) = delete;
  AssetSource& operator=(const AssetSource&) = delete;

  // The bytes of the named asset; none, with a log line naming it, when the name is not a
  // plain relative name or the asset is missing or unreadable.
  std::optional<AssetBytes> read(const std::string& name) const;
  // Whether the asset is there to read. Silent: the caller logs what it skips.
  bool contains(const std::string& name) const;
  // Distinguishes sources for caches that outlive one (fonts are read once per source).
  uint64_t serial() const { return serial_; }

  // Larger assets are refused: nothing the game ships comes near it.
  static constexpr uintmax_t kMaxBytes = 64u << 20;

 protected:
  // Called with plain names only; logs its own failures.
  virtual std::optional<AssetBytes> readBytes(const std::string& name) const = 0;
  virtual bool exists(const std::string& name) const { return readBytes(name).has_value(); }

 private:
  static uint64_t nextSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
  }
  uint64_t serial_;
};

// Assets as files below `root`.
std::shared_ptr<const AssetSource> makeFileAssetSource(std::filesystem::path root);
// No assets at all: every read is logged and fails (a host that gave no source).
std::shared_ptr<const AssetSource> makeEmptyAssetSource();

}  // namespace engine
