// The null renderer: batches and counts exactly as the GL renderer does, keeps every texture
// and render target size, but draws no pixels. Read-backs are transparent images of the right
// size, so code that saves screenshots or canvases runs unchanged in logic tests.
#include "platform/render/batching_renderer.h"

namespace engine {
namespace {

class NullRenderer final : public BatchingRenderer {
 public:
  std::optional<Image> readFrame() override {
    flush();
    if (!frameSeen() || !screen().valid) return std::nullopt;
    return transparentImage(screen().surfaceWidth, screen().surfaceHeight);
  }
  std::optional<Image> readRenderTarget(RenderTargetId id) override {
    flush();
    const TargetInfo* info = findTarget(id);
    if (!info) return std::nullopt;
    return transparentImage(info->width, info->height);
  }
  // Nothing lives outside this object, so nothing is lost.
  void saveRenderTargets() override {}
  void contextLost() override { discardPending(); }
  void contextRestored() override {}
  bool ownsCurrentContext() const override { return false; }

 protected:
  bool uploadTexture(TextureId, const Image&) override { return true; }
  void releaseTexture(TextureId) override {}
  bool allocateTarget(RenderTargetId, TextureId, int, int) override { return true; }
  void releaseTarget(RenderTargetId) override {}
  void frameStarted(const Destination&, const std::optional<PixelBox>&) override {}
  void frameFinished() override {}
  void bindDestination(const Destination&) override {}
  void submitBatch(std::span<const TextureId>, std::span<const uint8_t>, BlendFunc, bool,
                   const std::optional<PixelBox>&, std::span<const Quad>) override {}
};

}  // namespace

std::unique_ptr<Renderer> makeNullRenderer() { return std::make_unique<NullRenderer>(); }

}  // namespace engine
