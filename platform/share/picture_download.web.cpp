// The browser's picture keeper: the PNG becomes a Blob that the page offers as a download
// under the picture's name (a link clicked for the user, then let go).
#include <emscripten.h>

#include "platform/share/picture_keeper.h"

namespace engine {
namespace {

EM_JS(int, tg_offer_download, (const char* name, const uint8_t* bytes, int size), {
  try {
    const blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type : "image/png"});
    const url = URL.createObjectURL(blob);
    const link = document.createElement("a");
    link.href = url;
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
    if (Module.onPictureOffered) Module.onPictureOffered(link.download, size);
    return 1;
  } catch (e) {
    return 0;
  }
});

class DownloadKeeper final : public PictureKeeper {
 protected:
  std::string store(const std::string& name, std::span<const uint8_t> png) override {
    if (!tg_offer_download(name.c_str(), png.data(), int(png.size()))) return "";
    return "offered as the download " + name;
  }
};

}  // namespace

std::unique_ptr<PictureKeeper> makeDownloadPictureKeeper() { return std::make_unique<DownloadKeeper>(); }

}  // namespace engine
