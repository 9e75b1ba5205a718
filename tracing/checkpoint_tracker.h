#pragma once
// The checkpoints of the glyph on the board: their invisible markers, which of them are hit and
// in what order, and the gates that hold some back until others are done. The tracker owns this
// state; the board and its stroke guide read it.
#include <array>
#include <cstdint>
#include <span>

#include "platform/base/geometry.h"
#include "platform/base/ref.h"
#include "platform/scene/point_array.h"
#include "tracing/family.h"
#include "tracing/glyph_limits.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace tracing {

// Where a glyph's design coordinates land on a board that shows it moved and scaled (a word
// board, or a glyph board on writing lines): offset + scale * design. The glyph board as it has
// always been uses none.
struct GlyphPlacement {
  double scale = 1;
  engine::Point offset{0.f, 0.f};
};

class CheckpointTracker {
 public:
  // Builds glyph n's checkpoints and adds their markers to `board`, tagged 1..checkpointCount;
  // `markerFactor` sizes the markers (how forgiving the board is; 1 is the game's own); placed
  // by `placement` when there is one, markers and their hit boxes scaled with it too.
  void createDummyPoint(engine::Node& board, const FamilyDescription& family, int glyph, double markerFactor = 1.0,
                        const GlyphPlacement* placement = nullptr);
  // The hit test of one finger position (board space) against the open checkpoints; on a touch
  // that begins, only those the family lets a touch-down hit.
  void checkpointTest(engine::Point point, bool touchBegan = false);
  // The gate check after a hit: may release checkpoints a gate was holding back.
  void StarRatting();
  // Counts the hits made in their taught position, once, when the glyph is judged finished.
  int countInOrder();

  const engine::RefPtr<engine::PointArray>& checkpoints() const { return checkpoints_; }
  engine::Sprite* checkpointMarker() const { return checkpointMarker_; }
  int32_t checkpointCount() const { return checkpointCount_; }
  int32_t hitCount() const { return hitCount_; }
  int32_t inOrderCount() const { return inOrderCount_; }
  const std::array<int32_t, kMaxCheckpoints>& expectedOrder() const { return expectedOrder_; }
  const std::array<int32_t, kMaxCheckpoints>& hitOrder() const { return hitOrder_; }
  bool gateOpened() const { return gateOpened_; }
  bool secondGateOpened() const { return secondGateOpened_; }
  const std::array<bool, kCheckpointDoneEntries>& checkpointDone() const { return checkpointDone_; }
  // The checkpoints hit so far, in the order they were hit.
  std::span<const int32_t> hits() const { return std::span(hitOrder_).first(size_t(hitCount_)); }

 private:
  bool hitsOnTouchBegan(int checkpoint) const;

  engine::Node* board_ = nullptr;  // the layer that holds the markers
  const FamilyDescription* family_ = nullptr;
  const GlyphData* glyph_ = nullptr;  // null outside the family
  GlyphCentreLines strokes_;

  engine::RefPtr<engine::PointArray> checkpoints_;
  engine::Sprite* checkpointMarker_ = nullptr;
  int32_t checkpointCount_ = 0;
  int32_t hitCount_ = 0;
  int32_t inOrderCount_ = 0;
  std::array<int32_t, kMaxCheckpoints> expectedOrder_{};
  std::array<int32_t, kMaxCheckpoints> hitOrder_{};
  bool gateOpened_ = false;
  bool secondGateOpened_ = false;  // used by the capitals' Q only
  std::array<bool, kCheckpointDoneEntries> checkpointDone_{};  // the family's checkpointDoneSize entries are in use
};

}  // namespace tracing
