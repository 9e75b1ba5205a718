#include "tracing/checkpoint_tracker.h"

#include <algorithm>

#include "platform/scene/node.h"
#include "platform/scene/sprite.h"
#include "tracing/board_support.h"

namespace tracing {

using engine::Point;
using namespace board;

void CheckpointTracker::createDummyPoint(engine::Node& board, const FamilyDescription& family, int glyph,
                                         double markerFactor) {
  board_ = &board;
  family_ = &family;
  glyph_ = family.glyph(glyph);
  strokes_ = family.strokesOf(glyph);
  checkpoints_ = engine::PointArray::create(kCheckpointCapacity);
  if (!glyph_) return;
  for (Point p : glyph_->points) checkpoints_->append({float(p.x * sx()), float(p.y * sy())});
  for (int g : glyph_->gated)
    if (g >= 0 && g < family.checkpointDoneSize) checkpointDone_[g] = true;

  const int n = std::min<int>(int(checkpoints_->count()), kMaxCheckpoints);
  for (int i = 0; i < n; ++i) {
    const Point p = checkpoints_->at(i);
    checkpointMarker_ = engine::Sprite::create("close.png");
    checkpointMarker_->setScaleX(float(1.2 * sx() * markerFactor));
    checkpointMarker_->setScaleY(float(1.2 * sy() * markerFactor));
    checkpointMarker_->setPosition(float(p.x + 82 * sx()), float(p.y - 30 * sy()));
    checkpointMarker_->setTag(i + 1);
    board.addChild(checkpointMarker_, 0, i + 1);
    checkpointMarker_->setVisible(false);
    expectedOrder_[i] = i;
    hitOrder_[i] = 0;
    ++checkpointCount_;
  }
}

void CheckpointTracker::checkpointTest(Point point, bool touchBegan) {
  for (int i = 0; i < checkpointCount_; ++i) {
    engine::Node* marker = board_->getChildByTag(i + 1);
    if (!marker || checkpointDone_[i] || !marker->boundingBox().containsPoint(point)) continue;
    if (touchBegan && !hitsOnTouchBegan(i)) continue;
    checkpointDone_[i] = true;
    marker->setPosition(kFarAway, kFarAway);
    hitOrder_[hitCount_] = i;  // each checkpoint is hit once, so hitCount < checkpointCount <= kMaxCheckpoints
    ++hitCount_;
    StarRatting();
  }
}

// A plain tap must be able to give the dots of i and j; anything longer is to be traced.
bool CheckpointTracker::hitsOnTouchBegan(int checkpoint) const {
  if (family_->hitsOnTouchBegan) return true;
  for (const CentreLine& stroke : strokes_)
    if (stroke.checkpoints.size() == 1 && stroke.checkpoints.front() == checkpoint) return true;
  return false;
}

void CheckpointTracker::StarRatting() {
  if (!glyph_) return;
  for (const Gate& gate : glyph_->gates) {
    bool& latch = gate.latch == 0 ? gateOpened_ : secondGateOpened_;
    if (latch) continue;
    bool met = true;
    for (int c : gate.condition) met = met && checkpointDone_[c];
    if (!met) continue;
    latch = true;
    for (int r : gate.releases) checkpointDone_[r] = false;
    return;  // one call opens at most one gate
  }
}

int CheckpointTracker::countInOrder() {
  for (int i = 0; i < checkpointCount_; ++i)
    if (hitOrder_[i] == expectedOrder_[i]) ++inOrderCount_;
  return inOrderCount_;
}

}  // namespace tracing
