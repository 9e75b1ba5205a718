#include "platform/render/replaying_renderer.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/base/log.h"

namespace engine {
namespace {

// About 16 MB of quads: far more than the paint of one glyph.
constexpr size_t kMaxKeptDraws = 200000;

class ReplayingRenderer final : public Renderer {
 public:
  explicit ReplayingRenderer(std::unique_ptr<Renderer> inner) : inner_(std::move(inner)) {}

  TextureId createTexture(const Image& image, ImageSource source) override {
    return inner_->createTexture(image, std::move(source));
  }
  // A picture released while kept quads still draw with it (a mask drawn once from a sprite
  // that is gone) stays until no kept quad needs it: the repaint after a loss draws it again.
  void destroyTexture(TextureId id) override {
    if (std::any_of(draws_.begin(), draws_.end(), [id](const Draw& d) { return d.texture == id; })) {
      retired_.insert(id);
      return;
    }
    inner_->destroyTexture(id);
  }
  Size textureSize(TextureId id) const override { return inner_->textureSize(id); }
  uint64_t textureBytes() const override { return inner_->textureBytes(); }

  RenderTargetId createRenderTarget(int width, int height) override {
    const RenderTargetId id = inner_->createRenderTarget(width, height);
    if (id) sizes_[id] = Size(float(width), float(height));
    return id;
  }
  void destroyRenderTarget(RenderTargetId id) override {
    forget(id);
    sizes_.erase(id);
    unkept_.erase(id);
    inner_->destroyRenderTarget(id);
  }
  TextureId renderTargetTexture(RenderTargetId id) const override { return inner_->renderTargetTexture(id); }

  void beginFrame(int w, int h, Size design) override { inner_->beginFrame(w, h, design); }
  void placeScreen(ScreenPlacement placement) override { inner_->placeScreen(placement); }
  void endFrame() override { inner_->endFrame(); }
  void beginTarget(RenderTargetId id) override {
    inner_->beginTarget(id);
    open_.push_back(id);
  }
  void endTarget() override {
    inner_->endTarget();
    if (!open_.empty()) open_.pop_back();
  }

  void drawQuad(TextureId texture, BlendFunc blend, const Quad& quad) override {
    inner_->drawQuad(texture, blend, quad);
    if (!open_.empty()) keep(open_.back(), texture, blend, quad);
  }
  void flush() override { inner_->flush(); }
  void setSkipUnchangedFrames(bool skip) override { inner_->setSkipUnchangedFrames(skip); }
  bool lastFrameDrawn() const override { return inner_->lastFrameDrawn(); }
  void invalidateFrame() override { inner_->invalidateFrame(); }
  void setBackBufferAge(int age) override { inner_->setBackBufferAge(age); }
  void setFrameDamageListener(FrameDamageListener listener) override {
    inner_->setFrameDamageListener(std::move(listener));
  }

  std::optional<Image> readFrame() override { return inner_->readFrame(); }
  std::optional<Image> readRenderTarget(RenderTargetId id) override { return inner_->readRenderTarget(id); }

  void saveRenderTargets() override { inner_->saveRenderTargets(); }
  void contextLost() override {
    inner_->contextLost();
    open_.clear();
  }
  void contextRestored() override {
    inner_->contextRestored();
    replay();
  }
  bool ownsCurrentContext() const override { return inner_->ownsCurrentContext(); }

 private:
  struct Draw {
    RenderTargetId target;
    TextureId texture;
    BlendFunc blend;
    Quad quad;
  };

  bool replacesWholeTarget(RenderTargetId target, BlendFunc blend, const Quad& q) const {
    auto it = sizes_.find(target);
    if (it == sizes_.end() || blend != BlendFunc{gl::ONE, gl::ZERO}) return false;
    const Size s = it->second;
    // Corners bottom-left, bottom-right, top-left, top-right, covering the target.
    return q.v[0].x <= 0 && q.v[0].y <= 0 && q.v[3].x >= s.width && q.v[3].y >= s.height &&
           q.v[1].x >= s.width && q.v[2].y >= s.height;
  }

  void keep(RenderTargetId target, TextureId texture, BlendFunc blend, const Quad& quad) {
    if (unkept_.count(target)) return;
    if (replacesWholeTarget(target, blend, quad)) forget(target);
    if (draws_.size() >= kMaxKeptDraws) {
      // Without all of its quads a target cannot be repainted; what the context keeps of it
      // after a loss is then all there is.
      log("render: render target %u has more paint than is kept; a context loss will lose it", target);
      forget(target);
      unkept_.insert(target);
      return;
    }
    draws_.push_back({target, texture, blend, quad});
  }

  void forget(RenderTargetId target) {
    std::erase_if(draws_, [&](const Draw& d) { return d.target == target; });
    std::erase_if(retired_, [&](TextureId id) {
      if (std::any_of(draws_.begin(), draws_.end(), [id](const Draw& d) { return d.texture == id; })) return false;
      inner_->destroyTexture(id);
      return true;
    });
  }

  void replay() {
    if (draws_.empty()) return;
    std::set<RenderTargetId> targets;
    for (const Draw& d : draws_) targets.insert(d.target);
    // Each kept target starts from nothing: the quads are all it holds.
    for (RenderTargetId id : targets) {
      const Size s = sizes_[id];
      Quad clear{};
      const float corners[4][2] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
      for (int k = 0; k < 4; ++k) clear.v[k] = {corners[k][0], corners[k][1], 0, 0, 0, 0, 0, 0};
      inner_->beginTarget(id);
      inner_->drawQuad(0, BlendFunc{gl::ONE, gl::ZERO}, clear);
      inner_->endTarget();
    }
    for (size_t i = 0; i < draws_.size();) {
      const RenderTargetId id = draws_[i].target;
      inner_->beginTarget(id);
      for (; i < draws_.size() && draws_[i].target == id; ++i)
        inner_->drawQuad(draws_[i].texture, draws_[i].blend, draws_[i].quad);
      inner_->endTarget();
    }
    inner_->flush();
    log("render: repainted %zu render target(s) from %zu kept quads after the context loss", targets.size(),
        draws_.size());
  }

  std::unique_ptr<Renderer> inner_;
  std::vector<RenderTargetId> open_;
  std::vector<Draw> draws_;  // in the order they were drawn, across targets
  std::map<RenderTargetId, Size> sizes_;
  std::set<RenderTargetId> unkept_;
  std::set<TextureId> retired_;  // destroyed by their owner, kept for the quads above
};

}  // namespace

std::unique_ptr<Renderer> makeReplayingRenderer(std::unique_ptr<Renderer> inner) {
  if (!inner) return nullptr;
  return std::make_unique<ReplayingRenderer>(std::move(inner));
}

}  // namespace engine
