#include "tracing/trace_capture.h"

#include <algorithm>

#include "platform/render/renderer.h"
#include "platform/scene/director.h"
#include "shell/kept_traces.h"

namespace tracing {

namespace {

// How much of the outline shows behind the paint: enough to see the letter, never mistaken for it.
constexpr int kOutlinePercent = 30;

}  // namespace

engine::Image downscaleToTrace(const engine::Image& picture) {
  engine::Image out = engine::transparentImage(shell::kTraceWidth, shell::kTraceHeight);
  if (picture.empty() || picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * 4) return out;
  const double scale = std::min(double(shell::kTraceWidth) / picture.width, double(shell::kTraceHeight) / picture.height);
  const int w = std::clamp(int(picture.width * scale + 0.5), 1, shell::kTraceWidth);
  const int h = std::clamp(int(picture.height * scale + 0.5), 1, shell::kTraceHeight);
  const int left = (shell::kTraceWidth - w) / 2, top = (shell::kTraceHeight - h) / 2;
  for (int y = 0; y < h; ++y) {
    const int y0 = int(int64_t(y) * picture.height / h), y1 = std::max(y0 + 1, int(int64_t(y + 1) * picture.height / h));
    for (int x = 0; x < w; ++x) {
      const int x0 = int(int64_t(x) * picture.width / w), x1 = std::max(x0 + 1, int(int64_t(x + 1) * picture.width / w));
      uint64_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 4; ++c) sum[c] += picture.pixels[(size_t(sy) * size_t(picture.width) + size_t(sx)) * 4 + size_t(c)];
      const uint64_t n = uint64_t(y1 - y0) * uint64_t(x1 - x0);
      uint8_t* p = &out.pixels[(size_t(top + y) * shell::kTraceWidth + size_t(left + x)) * 4];
      for (int c = 0; c < 4; ++c) p[c] = uint8_t((sum[c] + n / 2) / n);
    }
  }
  return out;
}

engine::Image composeTrace(const engine::Image& paint, const engine::Image& outline) {
  engine::Image out = engine::transparentImage(shell::kTraceWidth, shell::kTraceHeight);
  const size_t size = out.pixels.size();
  const bool hasPaint = paint.pixels.size() == size, hasOutline = outline.pixels.size() == size;
  for (size_t i = 0; i < size; i += 4) {
    const int oa = hasOutline ? outline.pixels[i + 3] * kOutlinePercent / 100 : 0;
    const int pa = hasPaint ? paint.pixels[i + 3] : 0;
    for (size_t c = 0; c < 3; ++c) {
      int v = 255 * (255 - oa) / 255 + (hasOutline ? outline.pixels[i + c] * kOutlinePercent / 100 : 0);
      v = (hasPaint ? paint.pixels[i + c] : 0) + v * (255 - pa) / 255;
      out.pixels[i + c] = uint8_t(std::clamp(v, 0, 255));
    }
    out.pixels[i + 3] = 255;
  }
  return out;
}

void TraceCapture::take(engine::RenderTexture& canvas, engine::Sprite& outline) {
  picture_.reset();
  engine::Renderer& renderer = engine::Director::shared().renderer();
  const std::optional<engine::Image> painted = renderer.readRenderTarget(canvas.target());
  if (!painted || engine::nonZeroBox(*painted).empty()) return;
  // The outline drawn where it sits over the canvas, into a target of the canvas's size.
  const engine::Size size = canvas.getContentSize();
  engine::RefPtr<engine::RenderTexture> behind(engine::RenderTexture::create(int(size.width), int(size.height)));
  const engine::Point at = outline.getPosition();
  const engine::Point corner{canvas.getPositionX() - size.width / 2, canvas.getPositionY() - size.height / 2};
  outline.setPosition(at.x - corner.x, at.y - corner.y);
  behind->begin();
  behind->drawNode(&outline);
  behind->end();
  outline.setPosition(at);
  const std::optional<engine::Image> shape = renderer.readRenderTarget(behind->target());
  picture_ = composeTrace(downscaleToTrace(*painted), shape ? downscaleToTrace(*shape) : engine::Image{});
}

void TraceCapture::keep(engine::KeyValueStore& store, const shell::FamilyDescription& family, int index, int stars,
                        std::string_view when) {
  if (!picture_) return;
  shell::keepTrace(store, family, index, stars, when, *picture_);
  picture_.reset();
}

}  // namespace tracing
