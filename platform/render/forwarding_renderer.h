#pragma once
// A renderer that hands every call to another: the base of renderers that change a few calls
// and pass the rest on.
#include <utility>

#include "platform/render/renderer.h"

namespace engine {

class ForwardingRenderer : public Renderer {
 public:
  explicit ForwardingRenderer(Renderer& inner) : inner_(inner) {}
  TextureId createTexture(const Image& image, ImageSource source) override {
    return inner_.createTexture(image, std::move(source));
  }
  void destroyTexture(TextureId id) override { inner_.destroyTexture(id); }
  Size textureSize(TextureId id) const override { return inner_.textureSize(id); }
  uint64_t textureBytes() const override { return inner_.textureBytes(); }
  RenderTargetId createRenderTarget(int width, int height) override { return inner_.createRenderTarget(width, height); }
  void destroyRenderTarget(RenderTargetId id) override { inner_.destroyRenderTarget(id); }
  TextureId renderTargetTexture(RenderTargetId id) const override { return inner_.renderTargetTexture(id); }
  void beginFrame(int w, int h, Size design) override { inner_.beginFrame(w, h, design); }
  void placeScreen(ScreenPlacement placement) override { inner_.placeScreen(placement); }
  void endFrame() override { inner_.endFrame(); }
  void beginTarget(RenderTargetId id) override { inner_.beginTarget(id); }
  void endTarget() override { inner_.endTarget(); }
  void drawQuad(TextureId texture, BlendFunc blend, const Quad& quad) override { inner_.drawQuad(texture, blend, quad); }
  void flush() override { inner_.flush(); }
  void setSkipUnchangedFrames(bool skip) override { inner_.setSkipUnchangedFrames(skip); }
  bool lastFrameDrawn() const override { return inner_.lastFrameDrawn(); }
  void invalidateFrame() override { inner_.invalidateFrame(); }
  void setBackBufferAge(int age) override { inner_.setBackBufferAge(age); }
  void setFrameDamageListener(FrameDamageListener listener) override {
    inner_.setFrameDamageListener(std::move(listener));
  }
  std::optional<Image> readFrame() override { return inner_.readFrame(); }
  std::optional<Image> readRenderTarget(RenderTargetId id) override { return inner_.readRenderTarget(id); }
  void saveRenderTargets() override { inner_.saveRenderTargets(); }
  void contextLost() override { inner_.contextLost(); }
  void contextRestored() override { inner_.contextRestored(); }
  bool ownsCurrentContext() const override { return inner_.ownsCurrentContext(); }

 protected:
  Renderer& inner_;
};

}  // namespace engine
