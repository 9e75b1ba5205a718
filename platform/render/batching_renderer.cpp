#include "platform/render/batching_renderer.h"

#include <cmath>

#include "platform/base/log.h"

namespace engine {

const BatchingRenderer::TextureInfo* BatchingRenderer::findTexture(TextureId id) const {
  auto it = textures_.find(id);
  return it == textures_.end() ? nullptr : &it->second;
}

const BatchingRenderer::TargetInfo* BatchingRenderer::findTarget(RenderTargetId id) const {
  auto it = targets_.find(id);
  return it == targets_.end() ? nullptr : &it->second;
}

TextureId BatchingRenderer::createTexture(const Image& image, ImageSource source) {
  const int limit = maxTextureSide();
  if (image.empty() || image.width > limit || image.height > limit ||
      image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
    log("renderer: refusing a %d x %d texture (%zu bytes of pixels)", image.width, image.height,
        image.pixels.size());
    return 0;
  }
  const TextureId id = nextTexture_++;
  if (!uploadTexture(id, image)) return 0;
  textures_[id] = TextureInfo{Size(float(image.width), float(image.height)), std::move(source), 0};
  return id;
}

void BatchingRenderer::destroyTexture(TextureId id) {
  const TextureInfo* info = findTexture(id);
  if (!info) return;
  if (info->target) {
    log("renderer: texture %u belongs to render target %u; destroy the target instead", id,
        info->target);
    return;
  }
  if (!pending_.empty() && pendingTexture_ == id) flush();
  releaseTexture(id);
  textures_.erase(id);
}

uint64_t BatchingRenderer::textureBytes() const {
  uint64_t bytes = 0;
  for (const auto& [id, info] : textures_) bytes += uint64_t(info.size.width) * uint64_t(info.size.height) * 4;
  return bytes;
}

Size BatchingRenderer::textureSize(TextureId id) const {
  const TextureInfo* info = findTexture(id);
  return info ? info->size : Size();
}

RenderTargetId BatchingRenderer::createRenderTarget(int width, int height) {
  const int limit = maxTextureSide();
  if (width <= 0 || height <= 0 || width > limit || height > limit) {
    log("renderer: refusing a %d x %d render target", width, height);
    return 0;
  }
  const RenderTargetId id = nextTarget_++;
  const TextureId texture = nextTexture_++;
  if (!allocateTarget(id, texture, width, height)) return 0;
  targets_[id] = TargetInfo{width, height, texture};
  textures_[texture] = TextureInfo{Size(float(width), float(height)), {}, id};
  return id;
}

void BatchingRenderer::destroyRenderTarget(RenderTargetId id) {
  const TargetInfo* info = findTarget(id);
  if (!info) return;
  const TextureId texture = info->texture;
  // Quads already queued may sample it or be meant for it.
  flush();
  bool wasBound = false;
  for (Destination& d : targetStack_) {
    if (d.target == id && d.valid) {
      d.valid = false;
      wasBound = true;
    }
  }
  releaseTarget(id);
  targets_.erase(id);
  textures_.erase(texture);
  if (wasBound) rebindCurrent();
}

TextureId BatchingRenderer::renderTargetTexture(RenderTargetId id) const {
  const TargetInfo* info = findTarget(id);
  return info ? info->texture : 0;
}

const BatchingRenderer::Destination* BatchingRenderer::current() const {
  if (!targetStack_.empty()) return &targetStack_.back();
  if (inFrame_) return &screen_;
  return nullptr;
}

BatchingRenderer::Destination BatchingRenderer::destinationFor(RenderTargetId id) const {
  Destination d;
  d.target = id;
  if (const TargetInfo* info = findTarget(id)) {
    d.pixelWidth = info->width;
    d.pixelHeight = info->height;
    d.points = Size(float(info->width), float(info->height));
    d.valid = true;
  }
  return d;
}

void BatchingRenderer::rebindCurrent() {
  const Destination* d = current();
  if (!d) destinationsClosed();
  else if (d->valid) bindDestination(*d);
}

void BatchingRenderer::beginFrame(int viewportWidth, int viewportHeight, Size designSize) {
  flush();
  if (inFrame_) log("renderer: beginFrame while a frame is open; the open frame ends here");
  if (!targetStack_.empty()) {
    log("renderer: beginFrame with %zu render target(s) still open; they are closed",
        targetStack_.size());
    targetStack_.clear();
  }
  screen_ = Destination{};
  screen_.pixelWidth = viewportWidth;
  screen_.pixelHeight = viewportHeight;
  screen_.points = designSize;
  const bool placed = placement_.surfaceWidth > 0 && placement_.surfaceHeight > 0;
  screen_.surfaceWidth = placed ? placement_.surfaceWidth : viewportWidth;
  screen_.surfaceHeight = placed ? placement_.surfaceHeight : viewportHeight;
  screen_.x = placed ? placement_.x : 0;
  screen_.y = placed ? placement_.y : 0;
  screen_.valid = viewportWidth > 0 && viewportHeight > 0 && std::isfinite(designSize.width) &&
                  std::isfinite(designSize.height) && designSize.width > 0 &&
                  designSize.height > 0 && screen_.surfaceWidth <= kMaxTextureSide &&
                  screen_.surfaceHeight <= kMaxTextureSide;
  if (!screen_.valid)
    log("renderer: frame of %d x %d pixels over %g x %g points draws nothing", viewportWidth,
        viewportHeight, double(designSize.width), double(designSize.height));
  inFrame_ = true;
  frameSeen_ = true;
  frameStarted(screen_);
  if (screen_.valid) bindDestination(screen_);
}

void BatchingRenderer::endFrame() {
  if (!inFrame_) {
    log("renderer: endFrame without beginFrame");
    return;
  }
  flush();
  if (!targetStack_.empty()) {
    log("renderer: endFrame with %zu render target(s) still open; they are closed",
        targetStack_.size());
    targetStack_.clear();
  }
  inFrame_ = false;
  frameFinished();
}

void BatchingRenderer::beginTarget(RenderTargetId id) {
  flush();
  Destination d = destinationFor(id);
  if (!d.valid) log("renderer: beginTarget on unknown render target %u; its drawing is dropped", id);
  targetStack_.push_back(d);
  ++stats_.targetSwitches;
  if (d.valid) bindDestination(d);
}

void BatchingRenderer::endTarget() {
  if (targetStack_.empty()) {
    log("renderer: endTarget without beginTarget");
    return;
  }
  flush();
  targetStack_.pop_back();
  ++stats_.targetSwitches;
  rebindCurrent();
}

void BatchingRenderer::drawQuad(TextureId texture, BlendFunc blend, const Quad& quad) {
  const Destination* d = current();
  if (!d || !d->valid) return;
  if (texture != 0 && !findTexture(texture)) return;
  if (!pending_.empty() &&
      (texture != pendingTexture_ || blend != pendingBlend_ || pending_.size() >= kMaxBatchQuads))
    flush();
  if (pending_.empty()) {
    pendingTexture_ = texture;
    pendingBlend_ = blend;
  }
  pending_.push_back(quad);
}

void BatchingRenderer::flush() {
  if (pending_.empty()) return;
  submitBatch(pendingTexture_, pendingBlend_, pending_);
  ++stats_.drawCalls;
  stats_.quads += pending_.size();
  pending_.clear();
}

}  // namespace engine
