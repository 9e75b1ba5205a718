#include "platform/render/batching_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/log.h"
#include "platform/render/quad_culling.h"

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
  textures_[id] = TextureInfo{Size(float(image.width), float(image.height)), std::move(source), 0,
                              isOpaque(image)};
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
  if (std::any_of(frameQuads_.begin(), frameQuads_.end(), [id](const FrameQuad& q) { return q.texture == id; }))
    drawHeldScreenQuads();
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
  if (std::any_of(frameQuads_.begin(), frameQuads_.end(),
                  [texture](const FrameQuad& q) { return q.texture == texture; }))
    drawHeldScreenQuads();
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
  // The screen is bound when its held quads are drawn.
  else if (d->valid && !drawsOnScreen()) bindDestination(*d);
}

void BatchingRenderer::discardPending() {
  pending_.clear();
  frameQuads_.clear();
  drawnFrameValid_ = false;
}

void BatchingRenderer::beginFrame(int viewportWidth, int viewportHeight, Size designSize) {
  flush();
  if (inFrame_) {
    log("renderer: beginFrame while a frame is open; the open frame ends here");
    if (!frameQuads_.empty()) drawHeldScreenQuads();
    drawnFrameValid_ = false;
  }
  if (!targetStack_.empty()) {
    log("renderer: beginFrame with %zu render target(s) still open; they are closed",
        targetStack_.size());
    targetStack_.clear();
  }
  screen_ = Destination{};
  screen_.pixelWidth = viewportWidth;
  screen_.pixelHeight = viewportHeight;
  screen_.points = designSize;
  screen_.valid = viewportWidth > 0 && viewportHeight > 0 && std::isfinite(designSize.width) &&
                  std::isfinite(designSize.height) && designSize.width > 0 &&
                  designSize.height > 0 && viewportWidth <= kMaxTextureSide &&
                  viewportHeight <= kMaxTextureSide;
  if (!screen_.valid)
    log("renderer: frame of %d x %d pixels over %g x %g points draws nothing", viewportWidth,
        viewportHeight, double(designSize.width), double(designSize.height));
  inFrame_ = true;
  frameSeen_ = true;
  screenStarted_ = false;
  frameQuads_.clear();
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
  lastFrameDrawn_ = frameChanged();
  if (!lastFrameDrawn_) {
    inFrame_ = false;
    frameQuads_.clear();
    ++stats_.framesSkipped;
    return;
  }
  const bool whole = !screenStarted_;
  drawHeldScreenQuads();
  inFrame_ = false;
  // A frame drawn in parts (a target drawn in its middle) is not one to compare with.
  drawnFrameValid_ = whole;
  drawnScreen_ = screen_;
  redrawnTargets_.clear();
  ++stats_.framesDrawn;
  frameFinished();
}

bool BatchingRenderer::frameChanged() const {
  if (!skipUnchanged_ || !drawnFrameValid_ || screenStarted_) return true;
  const Destination& a = screen_;
  const Destination& b = drawnScreen_;
  if (a.valid != b.valid || a.pixelWidth != b.pixelWidth || a.pixelHeight != b.pixelHeight || a.points != b.points)
    return true;
  static_assert(sizeof(FrameQuad) == sizeof(TextureId) + sizeof(BlendFunc) + sizeof(Quad), "compared as bytes");
  if (frameQuads_.size() != drawnQuads_.size() ||
      (!frameQuads_.empty() &&
       std::memcmp(frameQuads_.data(), drawnQuads_.data(), frameQuads_.size() * sizeof(FrameQuad)) != 0))
    return true;
  return std::any_of(frameQuads_.begin(), frameQuads_.end(), [this](const FrameQuad& q) {
    return std::find(redrawnTargets_.begin(), redrawnTargets_.end(), q.texture) != redrawnTargets_.end();
  });
}

void BatchingRenderer::drawHeldScreenQuads() {
  if (!screenStarted_) {
    screenStarted_ = true;
    frameStarted(screen_);
  }
  // Walking back from the last quad: what an opaque rectangle drawn later covers is not drawn.
  Occluders occluders;
  std::vector<bool> hidden(frameQuads_.size(), false);
  for (size_t i = frameQuads_.size(); i-- > 0;) {
    const FrameQuad& q = frameQuads_[i];
    if (occluders.hides(quadBounds(q.quad))) {
      hidden[i] = true;
      ++stats_.quadsCulled;
      continue;
    }
    if (hidesWhatIsUnder(q.texture, q.blend, q.quad)) occluders.add(q.quad);
  }
  if (screen_.valid) {
    bindDestination(screen_);
    for (size_t i = 0; i < frameQuads_.size(); ++i)
      if (!hidden[i]) enqueue(frameQuads_[i].texture, frameQuads_[i].blend, frameQuads_[i].quad, screen_);
    flush();
  }
  drawnQuads_.swap(frameQuads_);
  frameQuads_.clear();
  // Back to what was being drawn into.
  if (!drawsOnScreen()) rebindCurrent();
}

bool BatchingRenderer::hidesWhatIsUnder(TextureId texture, BlendFunc blend, const Quad& quad) const {
  if (!replacesWhatIsUnder(blend, quad)) return false;
  if (texture == 0) return true;
  const TextureInfo* info = findTexture(texture);
  return info && info->opaque;
}

void BatchingRenderer::beginTarget(RenderTargetId id) {
  flush();
  // The screen's quads so far sample the target as it was.
  if (drawsOnScreen() && !frameQuads_.empty()) drawHeldScreenQuads();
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
  if (changesNoPixel(blend, quad, d->points)) {
    ++stats_.quadsCulled;
    return;
  }
  if (drawsOnScreen()) {
    frameQuads_.push_back({texture, blend, quad});
    return;
  }
  enqueue(texture, blend, quad, *d);
}

void BatchingRenderer::enqueue(TextureId texture, BlendFunc blend, const Quad& quad, const Destination& d) {
  if (!pending_.empty() &&
      (texture != pendingTexture_ || blend != pendingBlend_ || pending_.size() >= kMaxBatchQuads))
    flush();
  if (pending_.empty()) {
    pendingTexture_ = texture;
    pendingBlend_ = blend;
    pendingBlended_ = false;
    pendingTarget_ = d.target;
  }
  pendingBlended_ = pendingBlended_ || !hidesWhatIsUnder(texture, blend, quad);
  pending_.push_back(quad);
  const double pixelsPerPoint = double(d.pixelWidth) / d.points.width * double(d.pixelHeight) / d.points.height;
  stats_.pixelsFilled += uint64_t(std::lround(double(quadArea(quad)) * pixelsPerPoint));
}

void BatchingRenderer::flush() {
  if (pending_.empty()) return;
  submitBatch(pendingTexture_, pendingBlend_, pendingBlended_, pending_);
  if (pendingTarget_) {
    const TextureId shown = renderTargetTexture(pendingTarget_);
    if (std::find(redrawnTargets_.begin(), redrawnTargets_.end(), shown) == redrawnTargets_.end())
      redrawnTargets_.push_back(shown);
  }
  ++stats_.drawCalls;
  if (pendingBlended_) ++stats_.blendedDrawCalls;
  stats_.quads += pending_.size();
  pending_.clear();
}

}  // namespace engine
