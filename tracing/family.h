#pragma once
// The tracing board's view of a glyph family: the family table's descriptor and its glyph
// data (shell/family.h), under the board's namespace.
#include "shell/family.h"
#include "tracing/centre_lines.h"

namespace tracing {

using shell::CompletionRule;
using shell::FamilyDescription;
using shell::Gate;
using shell::GlyphData;
using shell::NamePattern;
using shell::StarRule;

}  // namespace tracing
