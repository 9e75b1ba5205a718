#include "grownups/trace_strip.h"

#include <algorithm>

#include "grownups/grown_ups_widgets.h"
#include "platform/render/texture.h"
#include "platform/scene/director.h"

namespace {
constexpr engine::Color4B kFrame{200, 205, 225, 255};
}  // namespace

std::string traceTitle(const std::vector<shell::TraceSlot>& slots, int stars) {
  std::string title;
  for (shell::TraceSlot slot : slots) title += (title.empty() ? "" : ", ") + std::string(shell::traceSlotLabel(slot));
  return title + " \xC2\xB7 " + std::to_string(stars) + (stars == 1 ? " star" : " stars");
}

engine::Sprite* traceSprite(const shell::KeptTrace& trace) {
  std::optional<engine::Image> image = shell::tracePicture(trace);
  if (!image) return nullptr;
  // A texture of its own, not the cache's: it lives as long as the sprite that shows it.
  engine::Image kept = *image;
  auto texture = engine::RefPtr<engine::Texture>::adopt(
      new engine::Texture(engine::Director::shared().renderer(), *image, [kept] { return std::optional(kept); }));
  return engine::Sprite::createWithTexture(texture.get());
}

std::vector<TracePicture> addTraceStrip(engine::Node* parent, const shell::GlyphTraces& traces,
                                        const std::vector<shell::TraceSlot>& slots, float x, float y, float width,
                                        float scale, float textSize) {
  // One picture a completion: a completion that is the first and the best says both over it.
  std::vector<const shell::KeptTrace*> shown;
  std::vector<std::vector<shell::TraceSlot>> which;
  for (shell::TraceSlot slot : slots) {
    const auto& trace = traces[slot];
    if (!trace) continue;
    const auto same = std::find_if(shown.begin(), shown.end(), [&](const shell::KeptTrace* t) {
      return t->stars == trace->stars && t->when == trace->when && t->png == trace->png;
    });
    if (same != shown.end()) {
      which[size_t(same - shown.begin())].push_back(slot);
      continue;
    }
    shown.push_back(&*trace);
    which.push_back({slot});
  }
  std::vector<TracePicture> out;
  const float pitch = shown.empty() ? 0 : width / float(shown.size());
  const float w = float(shell::kTraceWidth) * scale, h = float(shell::kTraceHeight) * scale;
  for (size_t k = 0; k < shown.size(); ++k) {
    const float cx = x - width / 2 + pitch * (float(k) + 0.5f);
    engine::Sprite* picture = traceSprite(*shown[k]);
    if (!picture) continue;
    grown_ups::box(parent, cx - w / 2 - 2, y - h / 2 - 2, w + 4, h + 4, kFrame);
    picture->setScale(scale);
    picture->setPosition(cx, y);
    parent->addChild(picture);
    engine::Label* title = grown_ups::text(parent, traceTitle(which[k], shown[k]->stars), textSize, cx, y + h / 2 + textSize * 0.8f);
    engine::Label* when = grown_ups::text(parent, shown[k]->when, textSize * 0.85f, cx, y - h / 2 - textSize * 0.75f, {90, 90, 110});
    grown_ups::fitWidth(title, pitch - 8);
    grown_ups::fitWidth(when, pitch - 8);
    out.push_back({which[k], picture, title, when});
  }
  return out;
}
