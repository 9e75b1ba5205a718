/*
 * Reads named assets as whole byte blocks, and keeps names that come from data inside the asset
 * root. The public read and contains check the name first and only then call the virtual readBytes
 * and exists, so a source never sees a name that failed the check. The file source joins the name
 * to its root, while the empty source stands in where none was given and fails every read.
 */
#include "platform/assets/asset_source.h"

#include <fstream>
#include <system_error>

#include "platform/base/log.h"

namespace engine {
namespace fs = std::filesystem;

bool isPlainAssetName(std::string_view name) {
  // An embedded NUL would cut the name short wherever it is used as a C string, so the name
  // checked and the name opened could differ.
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  const fs::path path{std::string(name)};
  if (path.has_root_path()) return false;
  // Whole path components are compared: "a/../b" is refused, but "a..b" is an ordinary name.
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

std::optional<AssetBytes> AssetSource::read(const std::string& name) const {
  if (!isPlainAssetName(name)) {
    log("assets: refusing asset name \"%s\" (must be a relative name inside the assets)", name.c_str());
    return std::nullopt;
  }
  return readBytes(name);
}

bool AssetSource::contains(const std::string& name) const { return isPlainAssetName(name) && exists(name); }

namespace {

class FileAssetSource final : public AssetSource {
 public:
  explicit FileAssetSource(fs::path root) : root_(std::move(root)) {}

 protected:
  std::optional<AssetBytes> readBytes(const std::string& name) const override {
    const fs::path path = root_ / name;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) {
      log("assets: cannot open \"%s\" at %s (%s)", name.c_str(), path.string().c_str(), ec.message().c_str());
      return std::nullopt;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory; a file of
    // exactly kMaxBytes still passes.
    if (size > kMaxBytes) {
      log("assets: \"%s\" is too large (%ju bytes)", name.c_str(), size);
      return std::nullopt;
    }
    AssetBytes bytes(size);
    std::ifstream in(path, std::ios::binary);
    // A file that has become shorter since its size was taken fails here instead of giving partly
    // filled bytes. An empty file succeeds with zero bytes.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
      log("assets: cannot read \"%s\" at %s", name.c_str(), path.string().c_str());
      return std::nullopt;
    }
    return bytes;
  }

  bool exists(const std::string& name) const override {
    std::error_code ec;
    // With the error code overload a failed lookup gives false instead of throwing, and a folder
    // is not an asset.
    return fs::is_regular_file(root_ / name, ec);
  }

 private:
  fs::path root_;
};

class EmptyAssetSource final : public AssetSource {
 protected:
  std::optional<AssetBytes> readBytes(const std::string& name) const override {
    log("assets: no asset source was installed; \"%s\" not read", name.c_str());
    return std::nullopt;
  }
  bool exists(const std::string&) const override { return false; }
};

}  // namespace

std::shared_ptr<const AssetSource> makeFileAssetSource(fs::path root) {
  return std::make_shared<FileAssetSource>(std::move(root));
}

std::shared_ptr<const AssetSource> makeEmptyAssetSource() { return std::make_shared<EmptyAssetSource>(); }

}  // namespace engine
