/*
 * Keeps pictures and generated images on the renderer and hands them out by key. A request looks
 * in its own map first, and only a miss builds the image, uploads it through a Texture and stores
 * that. The function kept with the texture can build the image again.
 */
#include "platform/render/texture.h"

#include "platform/base/log.h"

namespace engine {

Texture::Texture(Renderer& renderer, const Image& image, ImageSource source)
    : renderer_(renderer),
      id_(renderer.createTexture(image, std::move(source))),
      size_(float(image.width), float(image.height)) {}

Texture::~Texture() {
  // The renderer is held by reference, so it must outlive the texture.
  if (id_) renderer_.destroyTexture(id_);
}

namespace {
std::optional<Image> loadPicture(const AssetSource& assets, const std::string& file) {
  const auto bytes = assets.read(file);
  if (!bytes) return std::nullopt;
  return decodeImage(*bytes, file);
}
}  // namespace

TextureCache::TextureCache(Renderer& renderer, std::shared_ptr<const AssetSource> assets)
    : renderer_(renderer), assets_(std::move(assets)) {}

Texture* TextureCache::addImage(const std::string& file) {
  if (auto it = textures_.find(file); it != textures_.end()) return it->second.get();
  auto image = loadPicture(*assets_, file);
  if (!image) {
    log("texture: cannot load picture \"%s\"", file.c_str());
    return nullptr;
  }
  // The source stays with the texture: it rebuilds from it after a lost context.
  auto texture = RefPtr<Texture>::adopt(
      new Texture(renderer_, *image, [assets = assets_, file] { return loadPicture(*assets, file); }));
  Texture* raw = texture.get();
  textures_.emplace(file, std::move(texture));
  return raw;
}

Texture* TextureCache::addGenerated(const std::string& key, const ImageSource& make) {
  if (auto it = generated_.find(key); it != generated_.end()) return it->second.get();
  // The texture keeps this same function for rebuilds, so what it captures must outlive this call.
  // A failure is not stored: the next request tries again.
  auto image = make();
  if (!image) return nullptr;
  auto texture = RefPtr<Texture>::adopt(new Texture(renderer_, *image, make));
  Texture* raw = texture.get();
  generated_.emplace(key, std::move(texture));
  return raw;
}

size_t TextureCache::removeUnusedTextures(Unused which) {
  // A count of 1 is the map's own reference.
  auto unused = [](const auto& entry) { return entry.second->referenceCount() == 1; };
  size_t removed = std::erase_if(textures_, unused);
  if (which == Unused::PicturesAndText) removed += std::erase_if(generated_, unused);
  return removed;
}

void TextureCache::removeAll() {
  // Textures still referenced elsewhere live on.
  textures_.clear();
  generated_.clear();
}

}  // namespace engine
