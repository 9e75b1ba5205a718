#include "menus/progress_report.h"

#include <cmath>

#include "platform/render/renderer.h"
#include "platform/scene/director.h"
#include "platform/scene/render_texture.h"
#include "shell/practice_record.h"

std::optional<engine::Image> drawProgressReport(engine::Node* page) {
  if (!page) return std::nullopt;
  const engine::Size size = page->getContentSize();
  engine::RefPtr<engine::RenderTexture> target(
      engine::RenderTexture::create(int(std::lround(size.width)), int(std::lround(size.height))));
  // Drawn at its own size from the origin, then put back where the screen shows it.
  const engine::Point at = page->getPosition();
  const float kx = page->getScaleX(), ky = page->getScaleY();
  page->setPosition(0, 0);
  page->setScaleX(1);
  page->setScaleY(1);
  target->begin();
  target->clear({255, 255, 255, 255});
  target->drawNode(page);
  target->end();
  page->setPosition(at);
  page->setScaleX(kx);
  page->setScaleY(ky);
  return engine::Director::shared().renderer().readRenderTarget(target->target());
}

std::string keepProgressReport(engine::Node* page) {
  const std::optional<engine::Image> picture = drawProgressReport(page);
  if (!picture) return "";
  std::string stamp = shell::practiceTimeNow();  // "YYYY-MM-DD HH:MM"
  for (char& c : stamp)
    if (c == ' ' || c == ':') c = '-';
  return engine::Director::shared().pictureKeeper().keep("progress-report-" + stamp + ".png", engine::encodePng(*picture));
}
