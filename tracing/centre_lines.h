#pragma once
// How each glyph is written: its strokes' centre lines, compiled in from the data the glyph
// pictures are drawn from (each family's generated/<source>.cpp, written by tools/assetgen),
// reached through the family table.
#include "shell/family.h"

namespace tracing {

using shell::CentreLine;
using shell::GlyphCentreLines;

}  // namespace tracing
