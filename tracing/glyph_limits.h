#pragma once
// How much of one glyph's table the board holds. tools/assetgen reads these numbers and refuses
// a table that does not fit, naming the glyph, so that the board never cuts a table short.

namespace tracing {

inline constexpr int kMaxCheckpoints = 20;         // expectedOrder, hitOrder
inline constexpr int kCheckpointDoneEntries = 51;  // checkpointDone
inline constexpr int kGateLatches = 2;             // gateOpened, secondGateOpened
inline constexpr int kCheckpointCapacity = 255;    // the checkpoints point array

}  // namespace tracing
