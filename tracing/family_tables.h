#pragma once
// Helpers for writing the per-family tables: one glyph per call, the rating rules by name.
#include <initializer_list>
#include <utility>

#include "tracing/family.h"

namespace tracing::tables {

struct Rules {
  CompletionRule completion;
  StarRule stars;
};

constexpr std::nullopt_t kNever = std::nullopt;

// Ten checkpoints, one may be missed.
inline const Rules kTen{{false, 9}, {{0, 4, 6, 7}, 10}};
// Seven checkpoints, one may be missed.
inline const Rules kSeven{{false, 6}, {{0, 3, 5, 6}, 7}};
// Twelve checkpoints, one may be missed.
inline const Rules kTwelve{{false, 11}, {{0, 4, 6, 9}, 12}};
// Every checkpoint must be hit; only "0" or "3".
inline const Rules kExactly4Pass3{{true, 4}, {{0, kNever, kNever, 3}, 4}};
inline const Rules kExactly5Pass3{{true, 5}, {{0, kNever, kNever, 3}, 5}};
// Every checkpoint must be hit; no "1".
inline const Rules kExactly5{{true, 5}, {{0, kNever, 3, 5}, 5}};
inline const Rules kExactly6{{true, 6}, {{0, kNever, 3, 6}, 6}};

inline GlyphData glyph(std::initializer_list<engine::Point> points, std::initializer_list<int> gated,
                       std::initializer_list<Gate> gates, const Rules& rules) {
  return GlyphData{points, gated, gates, rules.completion, rules.stars};
}

}  // namespace tracing::tables
