#pragma once
// A glyph's kept traces side by side, as the corner's details and the report show them: each
// picture in a thin frame, its label and stars above it ("first · 2 stars") and its date below.
// Only the traces there are (one or two before a glyph was completed three times).
#include <string>
#include <vector>

#include "platform/scene/label.h"
#include "platform/scene/node.h"
#include "platform/scene/sprite.h"
#include "shell/kept_traces.h"

struct TracePicture {
  std::vector<shell::TraceSlot> slots;  // the slots that hold this completion
  engine::Sprite* picture;
  engine::Label* title;  // "first · 2 stars"
  engine::Label* when;
};

// "first · 3 stars", "first, best · 2 stars"
std::string traceTitle(const std::vector<shell::TraceSlot>& slots, int stars);

// The pictures of `slots` (those kept), one a completion (a slot holding the same completion as
// an earlier one joins its title), centred on x and spread over `width`, their centres at y,
// each `scale` times a kept trace's size; labels at `textSize` points.
std::vector<TracePicture> addTraceStrip(engine::Node* parent, const shell::GlyphTraces& traces,
                                        const std::vector<shell::TraceSlot>& slots, float x, float y, float width,
                                        float scale, float textSize);

// A sprite showing a kept trace; none when its data is not a trace's picture.
engine::Sprite* traceSprite(const shell::KeptTrace& trace);
