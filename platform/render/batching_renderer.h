#pragma once
// What every renderer shares: the texture and render-target registry, the frame and target
// stack, the culling of quads nothing would show, the skipping of unchanged screen frames and
// the batching of consecutive quads. Back ends only move pixels, so the null renderer counts
// exactly the draw calls the GL one makes.
#include <map>
#include <span>
#include <vector>

#include "platform/render/frame_damage.h"
#include "platform/render/quad_culling.h"
#include "platform/render/renderer.h"

namespace engine {

class BatchingRenderer : public Renderer {
 public:
  // Quads per draw call; a longer run is split (16-bit indices).
  static constexpr size_t kMaxBatchQuads = 4096;
  // Pictures one draw call may sample (every GLES2 device has 8 units; each one more costs
  // every pixel of the draw call a fetch on a software rasteriser).
  static constexpr size_t kMaxBatchTextures = 4;
  // A quad is small enough to share a draw call with other pictures when at least this many
  // of it would fit in its destination.
  static constexpr float kSmallQuadsPerTarget = 64;
  // A quad is drawn around what is hidden of it when that is at least this part of the screen
  // (up to four draw calls for one).
  static constexpr float kHiddenWorthSplitting = 1.f / 16;
  // Largest side of a texture or render target anything may ask for.
  static constexpr int kMaxTextureSide = 16384;

  TextureId createTexture(const Image& image, ImageSource source) final;
  void destroyTexture(TextureId id) final;
  Size textureSize(TextureId id) const final;
  uint64_t textureBytes() const final;

  RenderTargetId createRenderTarget(int width, int height) final;
  void destroyRenderTarget(RenderTargetId id) final;
  TextureId renderTargetTexture(RenderTargetId id) const final;

  void beginFrame(int viewportWidth, int viewportHeight, Size designSize) final;
  void placeScreen(ScreenPlacement placement) final { placement_ = placement; }
  void endFrame() final;
  void beginTarget(RenderTargetId id) final;
  void endTarget() final;
  void drawQuad(TextureId texture, BlendFunc blend, const Quad& quad) final;
  void flush() final;
  void setSkipUnchangedFrames(bool skip) final { skipUnchanged_ = skip; }
  bool lastFrameDrawn() const final { return lastFrameDrawn_; }
  void invalidateFrame() final { drawnFrameValid_ = false; }
  void setBackBufferAge(int age) final { backBufferAge_ = age; }
  void setFrameDamageListener(FrameDamageListener listener) final { damageListener_ = std::move(listener); }

 protected:
  struct TextureInfo {
    Size size;
    ImageSource source;
    RenderTargetId target = 0;  // the render target whose pixels this texture shows
    bool opaque = false;        // every pixel has full alpha
    // A picture's part that is not all zero, with a texel around it; none: all of it.
    std::optional<UvBox> content;
    // A large part of a picture with transparency where filtering meets only opaque texels.
    std::optional<UvBox> opaquePart;
  };
  struct TargetInfo {
    int width = 0;
    int height = 0;
    TextureId texture = 0;
    // What has been drawn into it since it was made or cleared, in its points.
    bool painted = false;
    QuadBounds paintedBounds{};
  };
  // Where quads go: the screen frame (target 0) or a render target. `valid` is false for a
  // target that does not exist or a frame with an empty viewport; quads sent there are dropped.
  struct Destination {
    RenderTargetId target = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    Size points;
    bool valid = false;
    // The screen only: where the viewport lies on the surface, and the surface's size.
    int x = 0, y = 0;
    int surfaceWidth = 0, surfaceHeight = 0;
  };

  // Back-end hooks. Texture and target ids are allocated before the hook runs.
  virtual bool uploadTexture(TextureId id, const Image& image) = 0;
  virtual void releaseTexture(TextureId id) = 0;
  virtual bool allocateTarget(RenderTargetId id, TextureId texture, int width, int height) = 0;
  virtual void releaseTarget(RenderTargetId id) = 0;
  // `clip`, in the screen's pixels: the frame is drawn only there, the rest of the surface
  // kept as it is (none: the whole surface is cleared).
  virtual void frameStarted(const Destination& screen, const std::optional<PixelBox>& clip) = 0;
  // The renderer takes over GL from the host: a frame begins, or a target is begun outside one.
  virtual void hostHandsOver() {}
  virtual void frameFinished() = 0;
  virtual void bindDestination(const Destination& destination) = 0;
  // The last open target closed outside a frame: nothing is being drawn into.
  virtual void destinationsClosed() {}
  // One draw call. `textures` is empty for solid quads, one render target's texture, or up to
  // kMaxBatchTextures pictures; `units[i]` is the index in `textures` quad i samples.
  // `blended` is false when every quad is opaque, so blending would leave the source as it is.
  // `scissor`, in the destination's pixels (origin bottom left), holds every pixel the quads
  // can change: what lies outside would only have sampled transparent texels.
  virtual void submitBatch(std::span<const TextureId> textures, std::span<const uint8_t> units, BlendFunc blend,
                           bool blended, const std::optional<PixelBox>& scissor, std::span<const Quad> quads) = 0;
  // A back end with a smaller limit than kMaxTextureSide says so.
  virtual int maxTextureSide() const { return kMaxTextureSide; }

  const std::map<TextureId, TextureInfo>& textures() const { return textures_; }
  std::map<TextureId, TextureInfo>& textures() { return textures_; }
  const std::map<RenderTargetId, TargetInfo>& targets() const { return targets_; }
  const TextureInfo* findTexture(TextureId id) const;
  // The part of a picture worth drawing (none when that is all of it).
  static std::optional<UvBox> pictureContent(const Image& image);
  static std::optional<UvBox> pictureOpaquePart(const Image& image);
  const TargetInfo* findTarget(RenderTargetId id) const;
  TargetInfo* findTarget(RenderTargetId id);
  // The last screen frame begun (its size is what readFrame returns).
  const Destination& screen() const { return screen_; }
  bool frameSeen() const { return frameSeen_; }
  // Forgets queued quads without drawing them (the context is gone); the next frame is drawn.
  void discardPending();

 private:
  const Destination* current() const;
  Destination destinationFor(RenderTargetId id) const;
  void rebindCurrent();
  bool drawsOnScreen() const { return inFrame_ && targetStack_.empty(); }
  bool hidesWhatIsUnder(TextureId texture, BlendFunc blend, const Quad& quad) const;
  // `hidden`: a part of the quad that opaque pixels drawn later cover; when it is large, the
  // quad is drawn around it.
  void enqueue(TextureId texture, BlendFunc blend, const Quad& quad, const Destination& d,
               const std::optional<QuadBounds>& hidden = std::nullopt);
  void startBatch(TextureId texture, BlendFunc blend, bool blended, RenderTargetId target);
  // What of the quad's pixels shows, where opaque quads drawn later leave it to be seen.
  std::optional<QuadBounds> opaquePartOf(TextureId texture, BlendFunc blend, const Quad& quad) const;
  // The batch's unit for this texture, if the quad can join the batch as it stands.
  std::optional<uint8_t> unitInBatch(TextureId texture, BlendFunc blend, bool blended, bool small) const;
  std::optional<UvBox> contentOf(TextureId texture) const;
  // A box of a render target's points as a part of its texture, a texel around.
  static UvBox targetPart(const TargetInfo& target, const QuadBounds& b);
  void notePaint(const Destination& d, BlendFunc blend, const Quad& quad, const QuadBounds& changed);
  bool frameChanged() const;
  bool sameScreenAsDrawn() const;
  // Where this frame's held quads can differ from the last drawn frame (none: anywhere).
  std::optional<PixelBox> changedSinceDrawn() const;
  // Draws the screen quads held so far (something must happen between them and the rest).
  void drawHeldScreenQuads();

  bool skipUnchanged_ = false;
  bool lastFrameDrawn_ = false;
  std::vector<FrameQuad> frameQuads_;
  bool screenStarted_ = false;  // this frame's clear has been done
  // What the last drawn frame showed, and whether the screen still shows exactly that.
  std::vector<FrameQuad> drawnQuads_;
  Destination drawnScreen_;
  bool drawnFrameValid_ = false;
  // Render-target textures drawn into since the last drawn frame, and where, in their points.
  std::map<TextureId, QuadBounds> repainted_;
  int backBufferAge_ = 0;
  FrameDamageListener damageListener_;
  DamageHistory damage_;
  // While a frame is drawn only where it changed: that part, in the screen's pixels.
  std::optional<PixelBox> frameClip_;

  std::map<TextureId, TextureInfo> textures_;
  std::map<RenderTargetId, TargetInfo> targets_;
  TextureId nextTexture_ = 1;
  RenderTargetId nextTarget_ = 1;

  bool inFrame_ = false;
  bool frameSeen_ = false;
  Destination screen_;
  ScreenPlacement placement_;
  std::vector<Destination> targetStack_;

  std::vector<Quad> pending_;
  std::vector<uint8_t> pendingUnits_;
  std::vector<TextureId> pendingTextures_;  // empty: solid quads
  BlendFunc pendingBlend_;
  bool pendingBlended_ = false;
  bool pendingSmall_ = true;  // every quad of the batch is small
  RenderTargetId pendingTarget_ = 0;
  std::optional<PixelBox> pendingScissor_;
  bool pendingUnscissored_ = false;  // a quad of the batch needs the whole of its area
};

}  // namespace engine
