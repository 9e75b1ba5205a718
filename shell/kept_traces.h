#pragma once
// The child's own traces, kept: a small picture of what was painted on the board each time a
// glyph is completed, for the first completion, the best (the most stars; of equals, the
// earlier) and the latest, per glyph and per child. Three keys a glyph beside its rating keys
// ("Trace_<family id>_<index>_First", "_Best", "_Latest"), scoped to the child as every glyph key
// is: never more than three pictures a glyph, however often it is traced. A slot that holds
// the same completion as an earlier one says so ("=First") instead of a second copy.
//
// The rating is written and flushed before its trace. A trace the store cannot keep (its disk or
// quota is full) is put back as it was, logged and skipped, so that it never holds back the
// ratings that come after it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/image.h"
#include "shell/family.h"

namespace engine {
class KeyValueStore;
}

namespace shell {

inline constexpr std::string_view kTracePrefix = "Trace_";
inline constexpr int kTraceWidth = 128, kTraceHeight = 96;

enum class TraceSlot { First, Best, Latest };
inline constexpr std::array<TraceSlot, 3> kTraceSlots{TraceSlot::First, TraceSlot::Best, TraceSlot::Latest};
// "first", "best", "latest": as the corner labels them.
std::string_view traceSlotLabel(TraceSlot slot);

struct KeptTrace {
  int stars = 0;
  std::string when;          // as the practice keys keep it, "YYYY-MM-DD HH:MM"
  std::vector<uint8_t> png;  // kTraceWidth x kTraceHeight
};

struct GlyphTraces {
  std::array<std::optional<KeptTrace>, 3> slots;  // in kTraceSlots' order; none before a completion
  const std::optional<KeptTrace>& operator[](TraceSlot slot) const { return slots[size_t(slot)]; }
};

std::string traceKey(const FamilyDescription& family, int index, TraceSlot slot);

GlyphTraces keptTraces(const engine::KeyValueStore& store, const FamilyDescription& family, int index);

// Keeps the picture (opaque, kTraceWidth x kTraceHeight) of a completion rated `stars`, after its
// rating was flushed: as the latest, as the first when there is none, as the best when it has
// more stars. False, with a log line, when it was not kept.
bool keepTrace(engine::KeyValueStore& store, const FamilyDescription& family, int index, int stars,
               std::string_view when, const engine::Image& picture);

// The picture of a kept trace; none (with a log line) for data that is not a trace's picture.
std::optional<engine::Image> tracePicture(const KeptTrace& trace);

}  // namespace shell
