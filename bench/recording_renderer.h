#pragma once
// A renderer that passes everything to another and keeps what the game asked of it: the
// pictures it uploaded, its render targets and, from a mark on, every frame, target and quad
// in order. The side-by-side bench replays that through another renderer.
#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/render/renderer.h"

namespace bench {

// One recorded call, with the fields of all kinds side by side. BeginFrame fills width, height and
// design, BeginTarget fills target, and Quad fills texture, blend and quad. EndFrame and EndTarget
// carry only their kind, and fields a kind does not use keep their defaults.
struct Recorded {
  enum Kind { BeginFrame, EndFrame, BeginTarget, EndTarget, Quad };
  Kind kind = BeginFrame;
  engine::TextureId texture = 0;
  engine::RenderTargetId target = 0;
  engine::BlendFunc blend;
  engine::Quad quad{};
  int width = 0, height = 0;
  engine::Size design;
};

class RecordingRenderer final : public engine::Renderer {
 public:
  explicit RecordingRenderer(std::unique_ptr<engine::Renderer> inner) : inner_(std::move(inner)) {}

  // What comes between mark() and stop() is the work to replay (each mark starts it afresh);
  // the drawing into render targets that still exist, outside that work, is their set-up.
  void mark() {
    calls_.clear();
    measuring_ = true;
  }
  void stop() { measuring_ = false; }
  const std::vector<Recorded>& calls() const { return calls_; }
  // The set-up drawing into live targets, in order, each run of quads in its own begin/end.
  std::vector<Recorded> setUpTargetDrawing() const {
    std::vector<Recorded> out;
    engine::RenderTargetId open = 0;
    for (const Recorded& q : setUp_) {
      if (q.target != open) {
        if (open) out.push_back(marker(Recorded::EndTarget, open));
        out.push_back(marker(Recorded::BeginTarget, q.target));
        open = q.target;
      }
      out.push_back(q);
    }
    if (open) out.push_back(marker(Recorded::EndTarget, open));
    return out;
  }
  const std::map<engine::TextureId, engine::Image>& images() const { return images_; }
  // Render target -> its size and the texture that shows it.
  struct Target {
    int width, height;
    engine::TextureId texture;
  };
  const std::map<engine::RenderTargetId, Target>& targets() const { return targets_; }
  engine::Renderer& inner() { return *inner_; }

  engine::TextureId createTexture(const engine::Image& image, engine::ImageSource source) override {
    const engine::TextureId id = inner_->createTexture(image, std::move(source));
    if (id) images_[id] = image;
    return id;
  }
  // Its picture is kept: a target may have been painted with it (the board's mask is).
  void destroyTexture(engine::TextureId id) override { inner_->destroyTexture(id); }
  engine::Size textureSize(engine::TextureId id) const override { return inner_->textureSize(id); }
  uint64_t textureBytes() const override { return inner_->textureBytes(); }
  engine::RenderTargetId createRenderTarget(int width, int height) override {
    const engine::RenderTargetId id = inner_->createRenderTarget(width, height);
    if (id) targets_[id] = {width, height, inner_->renderTargetTexture(id)};
    return id;
  }
  // Its paint goes with it: a later target may get the same id.
  void destroyRenderTarget(engine::RenderTargetId id) override {
    targets_.erase(id);
    std::erase_if(setUp_, [id](const Recorded& q) { return q.target == id; });
    inner_->destroyRenderTarget(id);
  }
  engine::TextureId renderTargetTexture(engine::RenderTargetId id) const override {
    return inner_->renderTargetTexture(id);
  }
  void beginFrame(int w, int h, engine::Size design) override {
    Recorded r;
    r.width = w;
    r.height = h;
    r.design = design;
    record(r);
    inner_->beginFrame(w, h, design);
  }
  void placeScreen(ScreenPlacement placement) override { inner_->placeScreen(placement); }
  void endFrame() override {
    record(Recorded::EndFrame);
    inner_->endFrame();
  }
  void beginTarget(engine::RenderTargetId id) override {
    Recorded r;
    r.kind = Recorded::BeginTarget;
    r.target = id;
    record(r);
    open_.push_back(id);
    inner_->beginTarget(id);
  }
  void endTarget() override {
    record(Recorded::EndTarget);
    if (!open_.empty()) open_.pop_back();
    inner_->endTarget();
  }
  void drawQuad(engine::TextureId texture, engine::BlendFunc blend, const engine::Quad& quad) override {
    Recorded r;
    r.kind = Recorded::Quad;
    r.texture = texture;
    r.blend = blend;
    r.quad = quad;
    if (measuring_) calls_.push_back(r);
    else if (!open_.empty()) setUp_.push_back(withTarget(r, open_.back()));
    inner_->drawQuad(texture, blend, quad);
  }
  void flush() override { inner_->flush(); }
  void setSkipUnchangedFrames(bool skip) override { inner_->setSkipUnchangedFrames(skip); }
  bool lastFrameDrawn() const override { return inner_->lastFrameDrawn(); }
  void invalidateFrame() override { inner_->invalidateFrame(); }
  void setBackBufferAge(int age) override { inner_->setBackBufferAge(age); }
  void setFrameDamageListener(FrameDamageListener listener) override {
    inner_->setFrameDamageListener(std::move(listener));
  }
  std::optional<engine::Image> readFrame() override { return inner_->readFrame(); }
  std::optional<engine::Image> readRenderTarget(engine::RenderTargetId id) override {
    return inner_->readRenderTarget(id);
  }
  void saveRenderTargets() override { inner_->saveRenderTargets(); }
  void contextLost() override { inner_->contextLost(); }
  void contextRestored() override { inner_->contextRestored(); }
  bool ownsCurrentContext() const override { return inner_->ownsCurrentContext(); }

 private:
  static Recorded marker(Recorded::Kind kind, engine::RenderTargetId target) {
    Recorded r;
    r.kind = kind;
    r.target = target;
    return r;
  }
  static Recorded withTarget(Recorded r, engine::RenderTargetId target) {
    r.target = target;
    return r;
  }
  void record(Recorded::Kind kind) { record(marker(kind, 0)); }
  void record(const Recorded& r) {
    if (measuring_) calls_.push_back(r);
  }

  bool measuring_ = false;
  std::unique_ptr<engine::Renderer> inner_;
  std::vector<Recorded> calls_;
  std::vector<Recorded> setUp_;  // quads into targets, each with the target it went to
  std::vector<engine::RenderTargetId> open_;
  std::map<engine::TextureId, engine::Image> images_;
  std::map<engine::RenderTargetId, Target> targets_;
};

}  // namespace bench
