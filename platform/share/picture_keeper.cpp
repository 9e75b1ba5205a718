#include "platform/share/picture_keeper.h"

#include <fstream>
#include <system_error>

#include "platform/assets/asset_source.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"

namespace engine {

std::string PictureKeeper::keep(const std::string& name, std::span<const uint8_t> png) {
  // The name becomes a file name on some hosts: nothing that could leave the folder.
  const std::string where = isPlainAssetName(name) && name.find('/') == std::string::npos ? store(name, png) : "";
  trace("picture", {{"name", name}, {"bytes", static_cast<long long>(png.size())}, {"where", where}});
  if (where.empty()) log("picture: %s could not be kept", name.c_str());
  else log("picture: %s kept at %s", name.c_str(), where.c_str());
  return where;
}

namespace {

class FolderKeeper final : public PictureKeeper {
 public:
  explicit FolderKeeper(std::filesystem::path folder) : folder_(std::move(folder)) {}

 protected:
  std::string store(const std::string& name, std::span<const uint8_t> png) override {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path path = folder_ / name;
    const std::filesystem::path partial = folder_ / (name + ".partial");
    // Whole or not at all: a reader never sees half a picture, and a failure leaves nothing.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    out.close();
    if (out) std::filesystem::rename(partial, path, ec);
    if (!out || ec) {
      std::filesystem::remove(partial, ec);
      return "";
    }
    return path.string();
  }

 private:
  std::filesystem::path folder_;
};

class NoKeeper final : public PictureKeeper {
 protected:
  std::string store(const std::string&, std::span<const uint8_t>) override { return ""; }
};

}  // namespace

std::unique_ptr<PictureKeeper> makeFolderPictureKeeper(std::filesystem::path folder) {
  return std::make_unique<FolderKeeper>(std::move(folder));
}
std::unique_ptr<PictureKeeper> makeNoPictureKeeper() { return std::make_unique<NoKeeper>(); }

}  // namespace engine
