#pragma once
// A texture on the renderer, shared by the sprites that show it, and the cache that loads each
// picture file once.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/assets/asset_source.h"
#include "platform/base/geometry.h"
#include "platform/base/ref.h"
#include "platform/render/renderer.h"

namespace engine {

class Texture : public RefCounted {
 public:
  // Uploads `image`; `source` rebuilds it after a context loss.
  Texture(Renderer& renderer, const Image& image, ImageSource source);
  ~Texture() override;
  TextureId id() const { return id_; }
  Size size() const { return size_; }  // pixels (= points)

 private:
  Renderer& renderer_;
  TextureId id_ = 0;
  Size size_;
};

class TextureCache {
 public:
  TextureCache(Renderer& renderer, std::shared_ptr<const AssetSource> assets);
  // The texture of a picture asset, loaded on first use; null with a log line when the asset
  // is missing, unreadable or not a safe relative name.
  Texture* addImage(const std::string& file);
  // A texture made once per key by `make` (rasterised text: the same labels come back on
  // every entry of a screen); null when `make` gives nothing.
  Texture* addGenerated(const std::string& key, const ImageSource& make);
  // Lets go of every texture that only the cache holds (no sprite or label shows it): the
  // pictures' only, or the rasterised texts' as well. Each is made again from its file or
  // source when next asked for. Returns how many went.
  enum class Unused { Pictures, PicturesAndText };
  size_t removeUnusedTextures(Unused which);
  void removeAll();
  size_t size() const { return textures_.size(); }

 private:
  Renderer& renderer_;
  std::shared_ptr<const AssetSource> assets_;
  std::unordered_map<std::string, RefPtr<Texture>> textures_;
  std::unordered_map<std::string, RefPtr<Texture>> generated_;
};

}  // namespace engine
