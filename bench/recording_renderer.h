/*
 * Sits between the game and a real renderer as a decorator: each call goes on to the inner
 * renderer, and its result comes back unchanged. Frame, target and quad calls are also copied into
 * one of two lists, chosen by the current phase. The phase starts as set-up, mark() switches to
 * the measured list and stop() ends recording. Pictures and targets are noted on creation in any
 * phase, because a replay needs them to resolve the ids that the recorded quads carry.
 */
#pragma once
// A renderer that passes everything to another and keeps what the game asked of it: the
// pictures it uploaded, its render targets and, from a mark on, every frame, target and quad
// in order. The side-by-side bench replays that through another renderer.
#include <map>
#include <memory>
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

  // What comes before the mark is set-up (pictures, targets and their paint); what comes
  // between the mark and stop() is the work to replay.
  void mark() { phase_ = Phase::Measured; }
  // From here calls are still forwarded but no longer stored, so timed frames that run later do
  // not grow the lists.
  void stop() { phase_ = Phase::Off; }
  const std::vector<Recorded>& calls() const { return calls_; }
  // The target drawing before the mark, in order (frames left out).
  std::vector<Recorded> setUpTargetDrawing() const {
    std::vector<Recorded> out;
    // Depth of open targets. It rises before the test and falls after it, so both brackets are
    // kept: BeginFrame, BeginTarget, Quad, EndTarget, EndFrame gives depths 0, 1, 1, 1, 0 at the
    // test, and the middle three come out. Nested targets stay inside the outer pair.
    int open = 0;
    for (const Recorded& r : setUp_) {
      if (r.kind == Recorded::BeginTarget) ++open;
      if (open > 0) out.push_back(r);
      if (r.kind == Recorded::EndTarget) --open;
    }
    return out;
  }
  const std::map<engine::TextureId, engine::Image>& images() const { return images_; }
  // Render target -> its size and the texture that shows it.
  struct Target {
    int width, height;
    engine::TextureId texture;
  };
  const std::map<engine::RenderTargetId, Target>& targets() const { return targets_; }
  // Calls made directly on this reference bypass the recording. The bench uses it to read the
  // inner renderer's statistics.
  engine::Renderer& inner() { return *inner_; }

  engine::TextureId createTexture(const engine::Image& image, engine::ImageSource source) override {
    const engine::TextureId id = inner_->createTexture(image, std::move(source));
    // Id 0 counts as failure and is not kept. The map holds its own copy of the picture, so the
    // caller's image may go away afterwards.
    if (id) images_[id] = image;
    return id;
  }
  // The copy in images_ stays, so recorded quads that name this id can still be replayed.
  void destroyTexture(engine::TextureId id) override { inner_->destroyTexture(id); }
  engine::Size textureSize(engine::TextureId id) const override { return inner_->textureSize(id); }
  uint64_t textureBytes() const override { return inner_->textureBytes(); }
  engine::RenderTargetId createRenderTarget(int width, int height) override {
    const engine::RenderTargetId id = inner_->createRenderTarget(width, height);
    // The texture id is asked for at once, so that a quad which later draws the target's content
    // can be matched to the target.
    if (id) targets_[id] = {width, height, inner_->renderTargetTexture(id)};
    return id;
  }
  void destroyRenderTarget(engine::RenderTargetId id) override { inner_->destroyRenderTarget(id); }
  engine::TextureId renderTargetTexture(engine::RenderTargetId id) const override {
    return inner_->renderTargetTexture(id);
  }
  void beginFrame(int w, int h, engine::Size design) override {
    // The kind is left at its default, BeginFrame.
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
    inner_->beginTarget(id);
  }
  void endTarget() override {
    record(Recorded::EndTarget);
    inner_->endTarget();
  }
  void drawQuad(engine::TextureId texture, engine::BlendFunc blend, const engine::Quad& quad) override {
    Recorded r;
    r.kind = Recorded::Quad;
    r.texture = texture;
    r.blend = blend;
    r.quad = quad;
    record(r);
    inner_->drawQuad(texture, blend, quad);
  }
  // Forwarded without a record, like the other calls below: a replay sees only the five kinds of
  // Recorded and decides for itself when to flush.
  void flush() override { inner_->flush(); }
  void setSkipUnchangedFrames(bool skip) override { inner_->setSkipUnchangedFrames(skip); }
  bool lastFrameDrawn() const override { return inner_->lastFrameDrawn(); }
  void invalidateFrame() override { inner_->invalidateFrame(); }
  void setBackBufferAge(int age) override { inner_->setBackBufferAge(age); }
  std::optional<engine::Image> readFrame() override { return inner_->readFrame(); }
  std::optional<engine::Image> readRenderTarget(engine::RenderTargetId id) override {
    return inner_->readRenderTarget(id);
  }
  void saveRenderTargets() override { inner_->saveRenderTargets(); }
  void contextLost() override { inner_->contextLost(); }
  void contextRestored() override { inner_->contextRestored(); }
  bool ownsCurrentContext() const override { return inner_->ownsCurrentContext(); }

 private:
  enum class Phase { SetUp, Measured, Off };
  void record(Recorded::Kind kind) {
    Recorded r;
    r.kind = kind;
    record(r);
  }
  // The overload both paths end in. At most one list receives the call, and in phase Off neither
  // does.
  void record(const Recorded& r) {
    if (phase_ == Phase::SetUp) setUp_.push_back(r);
    if (phase_ == Phase::Measured) calls_.push_back(r);
  }

  Phase phase_ = Phase::SetUp;
  std::unique_ptr<engine::Renderer> inner_;
  std::vector<Recorded> calls_, setUp_;
  std::map<engine::TextureId, engine::Image> images_;
  std::map<engine::RenderTargetId, Target> targets_;
};

}  // namespace bench
