#pragma once
// The writing lines drawn faintly into a board's mask: the baseline and top line, and the
// dashed midline between, over paint and glyph alike. One look for the glyph and word boards.
#include "platform/scene/render_texture.h"
#include "tracing/writing_lines.h"

namespace tracing::lines {

// Line `line` of `layout`, from x0 to x1 (design coordinates).
void drawWritingLines(engine::RenderTexture& mask, const WordLayout& layout, int line, double x0, double x1);

}  // namespace tracing::lines
