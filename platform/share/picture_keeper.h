#pragma once
// Where a picture the game makes for the user goes (the parents' report): a seam like the
// store. The desktop and headless hosts write it as a file next to the store, the browser
// offers it as a download, the Android host kit hands the bytes to the app. Every keep is
// traced ("picture" {name, bytes, where}).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace engine {

class PictureKeeper {
 public:
  virtual ~PictureKeeper() = default;
  // Keeps the PNG bytes under a plain file name; says where it went for the user to read, or
  // "" when it could not be kept.
  std::string keep(const std::string& name, std::span<const uint8_t> png);

 protected:
  virtual std::string store(const std::string& name, std::span<const uint8_t> png) = 0;
};

// Writes files into `folder` (made when missing); where is the file's path.
std::unique_ptr<PictureKeeper> makeFolderPictureKeeper(std::filesystem::path folder);
// The browser (browser build only): offers the picture to the user as a download.
std::unique_ptr<PictureKeeper> makeDownloadPictureKeeper();
// Keeps nothing (no folder and no host to hand it to): every keep fails.
std::unique_ptr<PictureKeeper> makeNoPictureKeeper();

}  // namespace engine
