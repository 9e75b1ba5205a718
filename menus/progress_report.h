#pragma once
// The report picture: the parents' progress page drawn on its own, at its design size
// whatever the screen class, as a PNG handed to the host's picture keeper.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace engine {
class Node;
}

// The page's pixels (opaque, white behind it), or none when the renderer cannot read them.
std::optional<engine::Image> drawProgressReport(engine::Node* page);
// Draws the page and hands the PNG to the picture keeper; where it went, "" when it was not kept.
std::string keepProgressReport(engine::Node* page);
