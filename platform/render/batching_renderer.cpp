/*
 * Collects quads and hands them to a back end in as few draw calls as it can. Quads for the screen
 * are held until the frame ends, a target is begun, or a texture they sample is destroyed; quads
 * for a render target go straight to the pending batch. Holding lets endFrame compare the frame
 * with the last one drawn, then skip it, or clip it to what changed and leave out what later quads
 * cover. Both paths meet in enqueue, which trims each quad and joins it to the batch or flushes
 * first. A flush draws into whatever is bound, so it has to come before each change of
 * destination.
 */
#include "platform/render/batching_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/log.h"
#include "platform/render/quad_culling.h"

namespace engine {

// The pointer outlives the insertion or removal of other entries, because std::map nodes do not
// move; erasing this entry ends it.
const BatchingRenderer::TextureInfo* BatchingRenderer::findTexture(TextureId id) const {
  auto it = textures_.find(id);
  return it == textures_.end() ? nullptr : &it->second;
}

const BatchingRenderer::TargetInfo* BatchingRenderer::findTarget(RenderTargetId id) const {
  auto it = targets_.find(id);
  return it == targets_.end() ? nullptr : &it->second;
}

BatchingRenderer::TargetInfo* BatchingRenderer::findTarget(RenderTargetId id) {
  auto it = targets_.find(id);
  return it == targets_.end() ? nullptr : &it->second;
}

// None means the whole picture counts; an empty box means nothing does, and enqueue drops quads
// that show it. With drawn texels 10 to 20 in a 100 wide picture, u runs from 0.09 to 0.21. A box
// touching an edge gives values just below 0 or above 1.
std::optional<UvBox> BatchingRenderer::pictureContent(const Image& image) {
  const PixelBox box = nonZeroBox(image);
  if (box.empty()) return UvBox{0, 0, 0, 0};
  if (box.x0 == 0 && box.y0 == 0 && box.x1 == image.width && box.y1 == image.height) return std::nullopt;
  // A texel more on every side: filtering reaches half a texel past the last one drawn.
  const float w = float(image.width), h = float(image.height);
  return UvBox{float(box.x0 - 1) / w, float(box.y0 - 1) / h, float(box.x1 + 1) / w, float(box.y1 + 1) / h};
}

std::optional<UvBox> BatchingRenderer::pictureOpaquePart(const Image& image) {
  // Smaller pictures hide too little to be worth a draw call more.
  constexpr int kSmallest = 64;
  // A fully opaque picture needs no part of its own: its `opaque` flag already lets the whole quad
  // hide what is under it.
  if (image.width < kSmallest || image.height < kSmallest || isOpaque(image)) return std::nullopt;
  const PixelBox box = largestOpaqueBox(image);
  // A texel in on every side: filtering reaches half a texel past the point sampled.
  if (box.x1 - box.x0 < kSmallest || box.y1 - box.y0 < kSmallest) return std::nullopt;
  const float w = float(image.width), h = float(image.height);
  return UvBox{float(box.x0 + 1) / w, float(box.y0 + 1) / h, float(box.x1 - 1) / w, float(box.y1 - 1) / h};
}

// Turns the texture's opaque part into bounds on the quad. Solid quads and render-target textures
// have no such part and get none here.
std::optional<QuadBounds> BatchingRenderer::opaquePartOf(TextureId texture, BlendFunc blend, const Quad& quad) const {
  const TextureInfo* info = texture ? findTexture(texture) : nullptr;
  if (!info || !info->opaquePart || !replacesWhatIsUnder(blend, quad)) return std::nullopt;
  return boundsOfShownPart(quad, *info->opaquePart);
}

// Three answers: none when nothing narrows the texture down, an empty box when it shows nothing,
// otherwise the part worth drawing. For a render target the answer follows what has been painted
// so far, so it can change between two quads.
std::optional<UvBox> BatchingRenderer::contentOf(TextureId texture) const {
  const TextureInfo* info = texture ? findTexture(texture) : nullptr;
  if (!info) return std::nullopt;
  if (!info->target) return info->content;
  const TargetInfo* target = findTarget(info->target);
  if (!target) return std::nullopt;
  if (!target->painted) return UvBox{0, 0, 0, 0};
  return targetPart(*target, target->paintedBounds);
}

UvBox BatchingRenderer::targetPart(const TargetInfo& target, const QuadBounds& b) {
  // Target points run up from the bottom; its texture's v runs down from the top. A texel more
  // on every side: filtering reaches half a texel past the last one drawn.
  const float w = float(target.width), h = float(target.height);
  // In a 100 x 100 target, paint over x 10 to 20 and y 10 to 20 gives u 0.09 to 0.21 and v 0.79 to
  // 0.91; the top edge of the paint becomes the smaller v.
  return UvBox{(std::floor(b.minX) - 1) / w, 1 - (std::ceil(b.maxY) + 1) / h, (std::ceil(b.maxX) + 1) / w,
               1 - (std::floor(b.minY) - 1) / h};
}

TextureId BatchingRenderer::createTexture(const Image& image, ImageSource source) {
  const int limit = maxTextureSide();
  // The product is taken in size_t so that large sides cannot overflow int; each pixel takes four
  // bytes.
  if (image.empty() || image.width > limit || image.height > limit ||
      image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
    log("renderer: refusing a %d x %d texture (%zu bytes of pixels)", image.width, image.height,
        image.pixels.size());
    return 0;
  }
  // The id is spent even when the upload fails, and nothing is registered then. Ids count up from
  // 1, in one sequence with render targets' textures, which leaves 0 to mean failure or no
  // texture.
  const TextureId id = nextTexture_++;
  if (!uploadTexture(id, image)) return 0;
  textures_[id] = TextureInfo{Size(float(image.width), float(image.height)), std::move(source), 0,
                              isOpaque(image), pictureContent(image), pictureOpaquePart(image)};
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
  // Quads waiting in the batch or held for the screen still name this texture, so they are drawn
  // before its pixels go. Drawing held quads early splits the frame, which endFrame then does not
  // keep for comparison.
  if (std::find(pendingTextures_.begin(), pendingTextures_.end(), id) != pendingTextures_.end()) flush();
  if (std::any_of(frameQuads_.begin(), frameQuads_.end(), [id](const FrameQuad& q) { return q.texture == id; }))
    drawHeldScreenQuads();
  releaseTexture(id);
  textures_.erase(id);
}

// Counts render targets too, since their textures are in the same map, at four bytes a pixel: 1024
// x 1024 makes 4194304.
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
  // Registered as not opaque and without content, because a target's pixels change; contentOf
  // works its content out from the target's painted bounds instead.
  textures_[texture] = TextureInfo{Size(float(width), float(height)), {}, id, false, std::nullopt, std::nullopt};
  return id;
}

void BatchingRenderer::destroyRenderTarget(RenderTargetId id) {
  const TargetInfo* info = findTarget(id);
  if (!info) return;
  // Copied out now, because `info` dangles once the target is erased below.
  const TextureId texture = info->texture;
  // Quads already queued may sample it or be meant for it.
  flush();
  if (std::any_of(frameQuads_.begin(), frameQuads_.end(),
                  [texture](const FrameQuad& q) { return q.texture == texture; }))
    drawHeldScreenQuads();
  bool wasBound = false;
  // Open entries are marked invalid rather than removed, so the endTarget calls still to come
  // match their beginTarget. Until then, drawing sent to them is dropped.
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

// The innermost open target wins over the screen; null means neither a frame nor a target is open.
// The pointer may reach into targetStack_, so it must not be kept across a push or pop.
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
    // A target's points are its pixels, so the scale in enqueue comes out as 1. For an unknown id,
    // `valid` keeps its default of false.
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

// The open frame, the target stack and the texture registry stay as they are; only queued drawing
// and the comparison with the last frame are given up.
void BatchingRenderer::discardPending() {
  pending_.clear();
  pendingUnits_.clear();
  pendingTextures_.clear();
  frameQuads_.clear();
  drawnFrameValid_ = false;
}

void BatchingRenderer::beginFrame(int viewportWidth, int viewportHeight, Size designSize) {
  // Runs before the flush, which may already draw. A frame or target that is still open means the
  // renderer has taken over before, so the hook is not repeated.
  if (!inFrame_ && targetStack_.empty()) hostHandsOver();
  flush();
  if (inFrame_) {
    log("renderer: beginFrame while a frame is open; the open frame ends here");
    // Has to happen before screen_ is replaced below, since these quads belong to the old frame's
    // size and points.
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
  // Without a placement of positive size, the viewport is taken to fill the surface from its
  // corner.
  const bool placed = placement_.surfaceWidth > 0 && placement_.surfaceHeight > 0;
  screen_.surfaceWidth = placed ? placement_.surfaceWidth : viewportWidth;
  screen_.surfaceHeight = placed ? placement_.surfaceHeight : viewportHeight;
  screen_.x = placed ? placement_.x : 0;
  screen_.y = placed ? placement_.y : 0;
  // enqueue divides by the design size, so zero, infinite and NaN sizes have to be stopped here.
  screen_.valid = viewportWidth > 0 && viewportHeight > 0 && std::isfinite(designSize.width) &&
                  std::isfinite(designSize.height) && designSize.width > 0 &&
                  designSize.height > 0 && screen_.surfaceWidth <= kMaxTextureSide &&
                  screen_.surfaceHeight <= kMaxTextureSide;
  if (!screen_.valid)
    log("renderer: frame of %d x %d pixels over %g x %g points draws nothing", viewportWidth,
        viewportHeight, double(designSize.width), double(designSize.height));
  inFrame_ = true;
  frameSeen_ = true;
  // The clear waits for the first drawHeldScreenQuads, so a frame that proves unchanged leaves the
  // surface untouched.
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
  // drawnQuads_ and repainted_ are kept on a skip: both are measured from the last frame drawn,
  // not the last one begun.
  if (!lastFrameDrawn_) {
    inFrame_ = false;
    frameQuads_.clear();
    ++stats_.framesSkipped;
    // A target drawn into during the frame stays bound otherwise: the host's binding is back.
    frameFinished();
    return;
  }
  // Read before drawing, because drawHeldScreenQuads sets screenStarted_.
  const bool whole = !screenStarted_;
  // A frame drawn in parts (a target drawn in its middle) is not one to compare with.
  const std::optional<PixelBox> damage = whole ? changedSinceDrawn() : std::nullopt;
  // With no clip the whole surface is redrawn. The back buffer's age counts because a reused
  // buffer may hold an older frame than the last one drawn.
  frameClip_ = damage_.toRedraw(backBufferAge_, damage);
  if (frameClip_ && frameClip_->x0 <= 0 && frameClip_->y0 <= 0 && frameClip_->x1 >= screen_.pixelWidth &&
      frameClip_->y1 >= screen_.pixelHeight)
    frameClip_.reset();  // all of it: drawn whole, the letterbox's bands cleared too
  if (frameClip_) ++stats_.framesPartial;
  drawHeldScreenQuads();
  // The clip holds only while the held quads are drawn; left set, it would cut later screen
  // batches too.
  frameClip_.reset();
  damage_.drawn(damage);
  inFrame_ = false;
  // After a frame drawn in parts, drawnQuads_ holds only the last part, so the next frame must not
  // be compared with it.
  drawnFrameValid_ = whole;
  drawnScreen_ = screen_;
  repainted_.clear();
  ++stats_.framesDrawn;
  frameFinished();
}

bool BatchingRenderer::sameScreenAsDrawn() const {
  const Destination& a = screen_;
  const Destination& b = drawnScreen_;
  return a.valid == b.valid && a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight && a.points == b.points &&
         a.x == b.x && a.y == b.y && a.surfaceWidth == b.surfaceWidth && a.surfaceHeight == b.surfaceHeight;
}

bool BatchingRenderer::frameChanged() const {
  if (!skipUnchanged_ || !drawnFrameValid_ || screenStarted_ || !sameScreenAsDrawn()) return true;
  // The sizes adding up shows there is no padding, whose unset bytes could make equal quads
  // differ. Comparing bytes also takes 0.0 and -0.0 as different, which costs at most a needless
  // redraw.
  static_assert(sizeof(FrameQuad) == sizeof(TextureId) + sizeof(BlendFunc) + sizeof(Quad), "compared as bytes");
  if (frameQuads_.size() != drawnQuads_.size() ||
      (!frameQuads_.empty() &&
       std::memcmp(frameQuads_.data(), drawnQuads_.data(), frameQuads_.size() * sizeof(FrameQuad)) != 0))
    return true;
  // Identical quads still show something new when a render target they sample has been drawn into.
  return std::any_of(frameQuads_.begin(), frameQuads_.end(),
                     [this](const FrameQuad& q) { return repainted_.count(q.texture) != 0; });
}

// None stands for a change that may be anywhere, so any step that cannot place a change ends with
// none rather than a box that is too small.
std::optional<PixelBox> BatchingRenderer::changedSinceDrawn() const {
  if (!drawnFrameValid_ || !screen_.valid || !sameScreenAsDrawn()) return std::nullopt;
  const PixelGrid grid{screen_.pixelWidth, screen_.pixelHeight, screen_.points};
  std::optional<PixelBox> box = changedPixels(drawnQuads_, frameQuads_, grid);
  // A render target drawn into since changes where it shows what was drawn.
  for (const FrameQuad& q : frameQuads_) {
    if (!box) break;
    const auto paint = repainted_.find(q.texture);
    if (paint == repainted_.end()) continue;
    const TextureInfo* info = findTexture(q.texture);
    const TargetInfo* target = info ? findTarget(info->target) : nullptr;
    // The paint goes from target points to a part of the texture, then to the area of the quad
    // showing it, then to screen pixels. When that area cannot be found, the whole quad counts as
    // changed.
    const auto shown = target ? boundsOfShownPart(q.quad, targetPart(*target, paint->second)) : std::nullopt;
    const auto touched = shown ? pixelsTouched(*shown, grid) : pixelsTouched(q.quad, grid);
    box = touched ? std::optional<PixelBox>(unite(*box, *touched)) : std::nullopt;
  }
  return box;
}

void BatchingRenderer::drawHeldScreenQuads() {
  if (!screenStarted_) {
    screenStarted_ = true;
    if (damageListener_ && screen_.valid) {
      const PixelBox surface{0, 0, screen_.surfaceWidth, screen_.surfaceHeight};
      // The clip is in viewport pixels and the listener gets surface pixels: with the viewport at
      // x 100, a clip from 10 to 50 is reported as 110 to 150. frameStarted below still gets the
      // unshifted clip.
      damageListener_(frameClip_ ? PixelBox{frameClip_->x0 + screen_.x, frameClip_->y0 + screen_.y,
                                            frameClip_->x1 + screen_.x, frameClip_->y1 + screen_.y}
                                 : surface);
    }
    frameStarted(screen_, frameClip_);
  }
  // Walking back from the last quad: what an opaque rectangle drawn later covers is not drawn.
  Occluders occluders;
  std::vector<bool> hidden(frameQuads_.size(), false);
  std::vector<std::optional<QuadBounds>> hiddenPart(frameQuads_.size());
  // On an 800 x 600 point screen this is 30000 square points; a smaller hidden part is simply
  // drawn over.
  const float worthSplitting = kHiddenWorthSplitting * screen_.points.width * screen_.points.height;
  for (size_t i = frameQuads_.size(); i-- > 0;) {
    const FrameQuad& q = frameQuads_[i];
    const QuadBounds bounds = quadBounds(q.quad);
    // A hidden quad is not added as an occluder, since whatever it covers is already covered by
    // what hides it.
    if (occluders.hides(bounds)) {
      hidden[i] = true;
      ++stats_.quadsCulled;
      continue;
    }
    if (auto cover = occluders.largestCover(bounds);
        cover && (cover->maxX - cover->minX) * (cover->maxY - cover->minY) >= worthSplitting)
      hiddenPart[i] = cover;
    // Added only after its own test, or the quad would hide itself.
    if (hidesWhatIsUnder(q.texture, q.blend, q.quad)) occluders.add(q.quad);
    else if (const auto part = opaquePartOf(q.texture, q.blend, q.quad)) occluders.addPart(q.quad, *part);
  }
  if (screen_.valid) {
    bindDestination(screen_);
    // Forward again, so blending sees the quads in the order they were given.
    for (size_t i = 0; i < frameQuads_.size(); ++i)
      if (!hidden[i]) enqueue(frameQuads_[i].texture, frameQuads_[i].blend, frameQuads_[i].quad, screen_, hiddenPart[i]);
    flush();
  }
  // Hidden quads are kept as well, so the next frame's full list is compared with a full list.
  // Swapping lets both vectors reuse their storage.
  drawnQuads_.swap(frameQuads_);
  frameQuads_.clear();
  // Back to what was being drawn into.
  if (!drawsOnScreen()) rebindCurrent();
}

bool BatchingRenderer::hidesWhatIsUnder(TextureId texture, BlendFunc blend, const Quad& quad) const {
  if (!replacesWhatIsUnder(blend, quad)) return false;
  // A copy leaves nothing of what was under it, whatever its texture holds.
  if (texture == 0 || blend.dst == gl::ZERO) return true;
  const TextureInfo* info = findTexture(texture);
  return info && info->opaque;
}

void BatchingRenderer::beginTarget(RenderTargetId id) {
  if (!inFrame_ && targetStack_.empty()) hostHandsOver();
  flush();
  // The screen's quads so far sample the target as it was.
  if (drawsOnScreen() && !frameQuads_.empty()) drawHeldScreenQuads();
  Destination d = destinationFor(id);
  if (!d.valid) log("renderer: beginTarget on unknown render target %u; its drawing is dropped", id);
  // An unknown target is pushed too, so that its endTarget closes this entry and not the one
  // outside it.
  targetStack_.push_back(d);
  ++stats_.targetSwitches;
  if (d.valid) bindDestination(d);
}

void BatchingRenderer::endTarget() {
  if (targetStack_.empty()) {
    log("renderer: endTarget without beginTarget");
    return;
  }
  // The batch has to go out while its target is still bound.
  flush();
  targetStack_.pop_back();
  ++stats_.targetSwitches;
  rebindCurrent();
}

void BatchingRenderer::drawQuad(TextureId texture, BlendFunc blend, const Quad& quad) {
  const Destination* d = current();
  if (!d || !d->valid) return;
  if (texture != 0 && !findTexture(texture)) return;
  // Quads dropped here never reach frameQuads_, so they cannot make a frame look changed.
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

// Narrows the quad to the area it can change, in points, then turns that into a pixel scissor. The
// quad itself is submitted whole; only the scissor and the statistics follow the narrower area.
void BatchingRenderer::enqueue(TextureId texture, BlendFunc blend, const Quad& quad, const Destination& d,
                               const std::optional<QuadBounds>& hidden) {
  // Only where the quad shows something of its texture can it change a pixel.
  QuadBounds changed = quadBounds(quad);
  changed = {std::max(changed.minX, 0.f), std::max(changed.minY, 0.f), std::min(changed.maxX, d.points.width),
             std::min(changed.maxY, d.points.height)};
  bool trimmed = false;
  if (const auto content = contentOf(texture)) {
    if (content->empty()) {
      ++stats_.quadsCulled;
      return;
    }
    if (const auto shown = boundsOfShownPart(quad, *content)) {
      changed = {std::max(changed.minX, shown->minX), std::max(changed.minY, shown->minY),
                 std::min(changed.maxX, shown->maxX), std::min(changed.maxY, shown->maxY)};
      trimmed = true;
      // Written as a negation so that a NaN bound counts as empty too.
      if (!(changed.maxX > changed.minX && changed.maxY > changed.minY)) {
        ++stats_.quadsCulled;
        return;
      }
    }
  }
  const float sx = float(d.pixelWidth) / d.points.width, sy = float(d.pixelHeight) / d.points.height;
  if (frameClip_ && !d.target) {
    // Only what the frame changed is drawn; the flush scissors to it.
    changed = {std::max(changed.minX, float(frameClip_->x0) / sx), std::max(changed.minY, float(frameClip_->y0) / sy),
               std::min(changed.maxX, float(frameClip_->x1) / sx), std::min(changed.maxY, float(frameClip_->y1) / sy)};
    trimmed = true;
    if (!(changed.maxX > changed.minX && changed.maxY > changed.minY)) {
      ++stats_.quadsCulled;
      return;
    }
  }
  const bool blended = !hidesWhatIsUnder(texture, blend, quad);
  // On an 800 x 600 destination a quad is small up to 7500 square points, about 86 x 86.
  const bool small = quadArea(quad) * kSmallQuadsPerTarget <= d.points.width * d.points.height;
  // Whole pixels, one more on every side.
  const PixelBox box{std::max(0, int(std::floor(changed.minX * sx)) - 1),
                     std::max(0, int(std::floor(changed.minY * sy)) - 1),
                     std::min(d.pixelWidth, int(std::ceil(changed.maxX * sx)) + 1),
                     std::min(d.pixelHeight, int(std::ceil(changed.maxY * sy)) + 1)};
  if (hidden) {
    // The pixels wholly inside what is hidden; the quad is drawn in the bands around them.
    const PixelBox inside{std::max(box.x0, int(std::ceil(hidden->minX * sx))),
                          std::max(box.y0, int(std::ceil(hidden->minY * sy))),
                          std::min(box.x1, int(std::floor(hidden->maxX * sx))),
                          std::min(box.y1, int(std::floor(hidden->maxY * sy)))};
    if (!inside.empty()) {
      // The first two bands take the full width above and below, the others the sides between
      // them. They do not overlap, so a blended quad touches each pixel once. A 100 x 100 box
      // around a hidden 60 x 60 leaves 2000 + 2000 + 1200 + 1200 = 6400 pixels.
      const PixelBox bands[4] = {{box.x0, inside.y1, box.x1, box.y1},
                                 {box.x0, box.y0, box.x1, inside.y0},
                                 {box.x0, inside.y0, inside.x0, inside.y1},
                                 {inside.x1, inside.y0, box.x1, inside.y1}};
      // Earlier quads go out first, to keep the order and to stay clear of the bands' scissors.
      // Each band is then a batch of its own, because a batch has a single scissor.
      flush();
      for (const PixelBox& band : bands) {
        if (band.empty()) continue;
        startBatch(texture, blend, blended, d.target);
        pendingScissor_ = band;
        pending_.push_back(quad);
        pendingUnits_.push_back(0);
        const double w = std::min(double(band.x1), double(changed.maxX * sx)) - std::max(double(band.x0), double(changed.minX * sx));
        const double h = std::min(double(band.y1), double(changed.maxY * sy)) - std::max(double(band.y0), double(changed.minY * sy));
        if (w > 0 && h > 0) stats_.pixelsFilled += uint64_t(std::llround(w * h));
        flush();
      }
      // Only screen quads arrive with `hidden`, so there is no target paint to note on this path.
      return;
    }
  }
  // An index equal to the number of pictures in the batch means this one joins as a new picture
  // and is appended below.
  std::optional<uint8_t> unit = unitInBatch(texture, blend, blended, small);
  if (!unit) {
    flush();
    startBatch(texture, blend, blended, d.target);
    unit = 0;
  } else if (*unit == pendingTextures_.size()) {
    pendingTextures_.push_back(texture);
  }
  // Quads of one picture may differ in this, and a single blended one makes the whole batch blend;
  // an opaque quad comes out the same either way. One large quad likewise keeps other pictures out
  // from then on.
  pendingBlended_ = pendingBlended_ || blended;
  pendingSmall_ = pendingSmall_ && small;
  // Trimmed quads widen a shared scissor, but a single untrimmed quad makes flush drop it for the
  // whole batch, or that quad would be cut.
  if (trimmed) {
    if (!pendingScissor_) pendingScissor_ = box;
    else
      pendingScissor_ = PixelBox{std::min(pendingScissor_->x0, box.x0), std::min(pendingScissor_->y0, box.y0),
                                 std::max(pendingScissor_->x1, box.x1), std::max(pendingScissor_->y1, box.y1)};
  } else {
    pendingUnscissored_ = true;
  }
  pending_.push_back(quad);
  pendingUnits_.push_back(*unit);
  // The smaller of two estimates: a square turned by 45 degrees has half the area of its bounds,
  // while a trimmed quad may show far less than its own area.
  const double area = trimmed ? std::min(double(quadArea(quad)), double(changed.maxX - changed.minX) *
                                                                      double(changed.maxY - changed.minY))
                              : double(quadArea(quad));
  // Rounding an infinite or NaN area to an integer has no defined result, so such a quad is left
  // out of the count.
  if (std::isfinite(area)) stats_.pixelsFilled += uint64_t(std::llround(area * sx * sy));
  if (d.target) {
    notePaint(d, blend, quad, changed);
    // Taking away changes pixels too.
    const TextureId shown = renderTargetTexture(d.target);
    const auto [at, first] = repainted_.try_emplace(shown, changed);
    if (!first)
      at->second = {std::min(at->second.minX, changed.minX), std::min(at->second.minY, changed.minY),
                    std::max(at->second.maxX, changed.maxX), std::max(at->second.maxY, changed.maxY)};
  }
}

// Expects the lists emptied by a flush. pendingSmall_ starts true and enqueue narrows it with the
// first quad; a solid batch is known by its empty texture list.
void BatchingRenderer::startBatch(TextureId texture, BlendFunc blend, bool blended, RenderTargetId target) {
  pendingBlend_ = blend;
  pendingBlended_ = blended;
  pendingSmall_ = true;
  pendingTarget_ = target;
  pendingScissor_.reset();
  pendingUnscissored_ = false;
  if (texture) pendingTextures_.push_back(texture);
}

std::optional<uint8_t> BatchingRenderer::unitInBatch(TextureId texture, BlendFunc blend, bool blended,
                                                     bool small) const {
  if (pending_.empty() || pending_.size() >= kMaxBatchQuads || blend != pendingBlend_) return std::nullopt;
  // Solid quads share a batch only with solid quads; their unit is 0 and goes unused.
  if (!texture || pendingTextures_.empty())
    return !texture && pendingTextures_.empty() ? std::optional<uint8_t>(0) : std::nullopt;
  const auto at = std::find(pendingTextures_.begin(), pendingTextures_.end(), texture);
  // A picture already in the batch is taken whatever the quad's size or opacity, as it adds no
  // texture to the draw call.
  if (at != pendingTextures_.end()) return uint8_t(at - pendingTextures_.begin());
  // Another picture joins only where it changes nothing: an opaque one is not made to blend,
  // and a render target's texture, stored upside down, draws alone. Choosing the picture costs
  // every pixel of the draw call (a software rasteriser runs each branch), so only small quads
  // share one.
  if (blended != pendingBlended_ || !small || !pendingSmall_ || pendingTextures_.size() >= kMaxBatchTextures)
    return std::nullopt;
  const TextureInfo* info = findTexture(texture);
  // Looking at the first picture is enough: a target's texture never joins others, so if the batch
  // has one, it is the first.
  const TextureInfo* first = findTexture(pendingTextures_.front());
  if (!info || !first || info->target || first->target) return std::nullopt;
  return uint8_t(pendingTextures_.size());
}

void BatchingRenderer::notePaint(const Destination& d, BlendFunc blend, const Quad& quad, const QuadBounds& changed) {
  TargetInfo* target = findTarget(d.target);
  if (!target) return;
  const QuadBounds b = quadBounds(quad);
  // A copy over the full target wipes out the history, so the bounds start afresh instead of
  // growing. After a clear they are not read until the next paint, which replaces them.
  if (blend == BlendFunc{gl::ONE, gl::ZERO} && b.minX <= 0 && b.minY <= 0 && b.maxX >= d.points.width &&
      b.maxY >= d.points.height) {
    // Replaces everything: a clear, or a fill.
    const bool clear = std::all_of(std::begin(quad.v), std::end(quad.v), [](const Vertex& v) {
      return v.r == 0 && v.g == 0 && v.b == 0 && v.a == 0;
    });
    target->painted = !clear;
    target->paintedBounds = {0, 0, d.points.width, d.points.height};
    return;
  }
  // A source multiplied by nothing only takes away.
  if (blend.src == gl::ZERO) return;
  // The first paint after a clear overwrites the stale bounds; later ones only widen them, so 10
  // to 20 and then 15 to 40 make 10 to 40.
  if (!target->painted) {
    target->painted = true;
    target->paintedBounds = changed;
    return;
  }
  QuadBounds& p = target->paintedBounds;
  p = {std::min(p.minX, changed.minX), std::min(p.minY, changed.minY), std::max(p.maxX, changed.maxX),
       std::max(p.maxY, changed.maxY)};
}

void BatchingRenderer::flush() {
  if (pending_.empty()) return;
  std::optional<PixelBox> scissor = pendingUnscissored_ ? std::nullopt : pendingScissor_;
  // The clip is in screen pixels and means nothing for a target's batch, hence the check on
  // pendingTarget_.
  if (frameClip_ && !pendingTarget_) {
    scissor = scissor ? intersect(*scissor, *frameClip_) : *frameClip_;
    // Nothing of the batch falls inside the clip, so it is dropped without counting as a draw
    // call.
    if (scissor->empty()) {
      pending_.clear();
      pendingUnits_.clear();
      pendingTextures_.clear();
      return;
    }
  }
  submitBatch(pendingTextures_, pendingUnits_, pendingBlend_, pendingBlended_, scissor, pending_);
  ++stats_.drawCalls;
  if (pendingBlended_) ++stats_.blendedDrawCalls;
  stats_.quads += pending_.size();
  pending_.clear();
  pendingUnits_.clear();
  pendingTextures_.clear();
}

}  // namespace engine
