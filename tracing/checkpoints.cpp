// Checkpoints and gates: the glyph's invisible markers, the hit test against them and the
// gate check that releases blocked ones.
#include "tracing/tracing_scene.h"

#include "platform/scene/sprite.h"
#include "shell/game_globals.h"
#include "tracing/board_support.h"
#include "tracing/family.h"
#include "tracing/glyph_limits.h"

using engine::Point;
using engine::Sprite;
using namespace tracing::board;

void TracingScene::createDummyPoint() {
  checkpoints = engine::PointArray::create(tracing::kCheckpointCapacity);
  const tracing::GlyphData* glyph = family_.glyph(alphabetCNT);
  if (!glyph) return;
  for (Point p : glyph->points) checkpoints->append({float(p.x * sx()), float(p.y * sy())});
  for (int g : glyph->gated)
    if (g >= 0 && g < family_.checkpointDoneSize) checkpointDone[g] = true;

  const int n = std::min<int>(int(checkpoints->count()), int(hitOrder.size()));
  for (int i = 0; i < n; ++i) {
    const Point p = checkpoints->at(i);
    checkpointMarker = Sprite::create("close.png");
    checkpointMarker->setScaleX(float(1.2 * sx()));
    checkpointMarker->setScaleY(float(1.2 * sy()));
    checkpointMarker->setPosition(float(p.x + 82 * sx()), float(p.y - 30 * sy()));
    checkpointMarker->setTag(i + 1);
    addChild(checkpointMarker, 0, i + 1);
    checkpointMarker->setVisible(false);
    expectedOrder[i] = i;
    hitOrder[i] = 0;
    ++checkpointCount;
  }
}

void TracingScene::checkpointTest(Point point, bool touchBegan) {
  for (int i = 0; i < checkpointCount; ++i) {
    engine::Node* marker = getChildByTag(i + 1);
    if (!marker || checkpointDone[i] || !marker->boundingBox().containsPoint(point)) continue;
    if (touchBegan && !hitsOnTouchBegan(i)) continue;
    checkpointDone[i] = true;
    marker->setPosition(kFarAway, kFarAway);
    hitOrder[hitCount] = i;  // each checkpoint is hit once, so hitCount < checkpointCount <= 20
    ++hitCount;
    StarRatting();
  }
}

// A plain tap must be able to give the dots of i and j; anything longer is to be traced.
bool TracingScene::hitsOnTouchBegan(int checkpoint) const {
  if (family_.hitsOnTouchBegan) return true;
  for (const tracing::CentreLine& stroke : family_.strokesOf(alphabetCNT))
    if (stroke.checkpoints.size() == 1 && stroke.checkpoints.front() == checkpoint) return true;
  return false;
}

void TracingScene::StarRatting() {
  const tracing::GlyphData* glyph = family_.glyph(alphabetCNT);
  if (!glyph) return;
  for (const tracing::Gate& gate : glyph->gates) {
    bool& latch = gate.latch == 0 ? gateOpened : secondGateOpened;
    if (latch) continue;
    bool met = true;
    for (int c : gate.condition) met = met && checkpointDone[c];
    if (!met) continue;
    latch = true;
    for (int r : gate.releases) checkpointDone[r] = false;
    return;  // one call opens at most one gate
  }
}
