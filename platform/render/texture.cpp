#include "platform/render/texture.h"

#include "platform/base/log.h"

namespace engine {

Texture::Texture(Renderer& renderer, const Image& image, ImageSource source)
    : renderer_(renderer),
      id_(renderer.createTexture(image, std::move(source))),
      size_(float(image.width), float(image.height)) {}

Texture::~Texture() {
  if (id_) renderer_.destroyTexture(id_);
}

std::optional<std::filesystem::path> resolveAsset(const std::filesystem::path& root, const std::string& name) {
  const std::filesystem::path rel(name);
  if (name.empty() || rel.is_absolute()) return std::nullopt;
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  return root / rel;
}

TextureCache::TextureCache(Renderer& renderer, std::filesystem::path assetRoot)
    : renderer_(renderer), assetRoot_(std::move(assetRoot)) {}

Texture* TextureCache::addImage(const std::string& file) {
  if (auto it = textures_.find(file); it != textures_.end()) return it->second.get();
  const auto path = resolveAsset(assetRoot_, file);
  if (!path) {
    log("texture: refusing picture name \"%s\"", file.c_str());
    return nullptr;
  }
  auto image = loadImageFile(*path);
  if (!image) {
    log("texture: cannot load picture \"%s\"", file.c_str());
    return nullptr;
  }
  const std::filesystem::path reloadPath = *path;
  auto texture = RefPtr<Texture>::adopt(
      new Texture(renderer_, *image, [reloadPath] { return loadImageFile(reloadPath); }));
  Texture* raw = texture.get();
  textures_.emplace(file, std::move(texture));
  return raw;
}

Texture* TextureCache::addGenerated(const std::string& key, const ImageSource& make) {
  if (auto it = generated_.find(key); it != generated_.end()) return it->second.get();
  auto image = make();
  if (!image) return nullptr;
  auto texture = RefPtr<Texture>::adopt(new Texture(renderer_, *image, make));
  Texture* raw = texture.get();
  generated_.emplace(key, std::move(texture));
  return raw;
}

size_t TextureCache::removeUnusedTextures(Unused which) {
  auto unused = [](const auto& entry) { return entry.second->referenceCount() == 1; };
  size_t removed = std::erase_if(textures_, unused);
  if (which == Unused::PicturesAndText) removed += std::erase_if(generated_, unused);
  return removed;
}

void TextureCache::removeAll() {
  textures_.clear();
  generated_.clear();
}

}  // namespace engine
