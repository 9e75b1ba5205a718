// Stroke input and painting: where a finger goes on the board, the pencils, and the brush
// stamps painted along each move.
#include "tracing/tracing_scene.h"

#include <stdlib.h>

#include <cmath>

#include "platform/base/log.h"
#include "shell/game_globals.h"
#include "shell/screen_support.h"
#include "tracing/board_support.h"
#include "tracing/family.h"
#include "tracing/stroke_guide.h"

using engine::Point;
using engine::Sprite;
using namespace tracing::board;

// Turns finger touches into button taps, pencil choices and painted strokes. A new touch goes
// through the top bar, the pencils and the checkpoints, unless drawingLocked is set; then only the
// popup sees it, in screen coordinates. Each move stores its length in strokeLength, which
// paintSegment reads, and then tests the checkpoints. Lifting the finger runs checkDraw.
void TracingScene::onTouchesBegan(const engine::TouchSet& touches) {
  engine::Touch* touch = touches.any();
  if (!touch) return;
  if (strokeGuide) strokeGuide->fingersDown(touches);
  const Point screen = touch->getLocation();
  touchPoint = convertToNodeSpace(screen).value_or(touchPoint);
  if (drawingLocked) {
    popupTap(screen);
    return;
  }
  topBarTap(touchPoint);
  pencilTap(touchPoint);
  checkpointTest(touchPoint, true);
}

void TracingScene::onTouchesMoved(const engine::TouchSet& touches) {
  engine::Touch* touch = touches.any();
  if (!touch) return;
  if (strokeGuide) strokeGuide->fingersMoved();
  touchPoint = convertToNodeSpace(touch->getLocation()).value_or(touchPoint);
  if (drawingLocked) return;
  const Point current = touch->getLocation(), previous = touch->getPreviousLocation();
  const float dx = current.x - previous.x, dy = current.y - previous.y;
  strokeLength = std::sqrt(dx * dx + dy * dy);
  // Above 1 the stamp count is at least one and paintSegment never divides by zero. A move of 3 by
  // 4 gives a length of 5 and five stamps.
  if (strokeLength > 1.0f) {
    if (family_.logsWhilePainting) engine::log("ppppppppppppppppppppp  ==> %f", double(strokeLength));
    paintSegment(current, previous);
  }
  checkpointTest(touchPoint);
}

void TracingScene::onTouchesEnded(const engine::TouchSet& touches) {
  engine::Touch* touch = touches.any();
  if (!touch) return;
  if (strokeGuide) strokeGuide->fingersUp(touches);
  touchPoint = convertToNodeSpace(touch->getLocation()).value_or(touchPoint);
  if (!drawingLocked) checkDraw();
}

void TracingScene::onTouchesCancelled(const engine::TouchSet& touches) {
  if (strokeGuide) strokeGuide->fingersUp(touches);
}

void TracingScene::pencilTap(Point point) {
  for (int i = 0; i < kPencils; ++i) {
    Sprite* pencil = pencilSprites[i];
    // A pencil still bouncing ignores the tap, so bounces never stack on one sprite.
    if (!pencil->boundingBox().containsPoint(point) || pencil->numberOfRunningActions() != 0) continue;
    tapSound();
    pencil->runAction(shell::designBounce(0.3, 0.4, 0.4, 0.5));
    // pencilColor is not a member of the scene; mainAreaCreate reads it to colour the brush of the
    // next board.
    pencilColor = pencilColors[i];
    brushSprite->setColor(pencilColors[i]);
    colorFillLayer->setColor(pencilColors[i]);
  }
}

void TracingScene::paintSegment(Point current, Point previous) {
  const float fx = float(sx()), fy = float(sy());
  // Shifts the screen point into the canvas texture's own space: 282 scaled units left and 280
  // down, less the unscaled i5Height.
  const float baseX = current.x + (-200) * fx - 82 * fx;
  const float baseY = current.y + (-310) * fy - float(i5Height) + 30 * fy;
  const int n = int(strokeLength);
  canvasTexture->begin();
  for (int i = 0; i < n; ++i) {
    // Stamps run from the current point back towards the previous one: length 5 gives t = 0, 0.2,
    // 0.4, 0.6 and 0.8, stopping short of the previous point.
    const float t = float(i) / strokeLength;
    brushSprite->setPosition(baseX + (previous.x - current.x) * t, baseY + (previous.y - current.y) * t);
    brushSprite->setRotation(float(lrand48() % 360));
    canvasTexture->drawNode(brushSprite.get());
  }
  canvasTexture->end();
}
