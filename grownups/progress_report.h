#pragma once
// The report picture: the progress of every family the corner shows, one section under the
// other, with as few cells a row (the corner's six or more) as keep them all in one picture, drawn on its own at its design size whatever the screen class, as a PNG handed to the
// host's picture keeper.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "grownups/progress_section.h"
#include "platform/base/ref.h"
#include "platform/render/image.h"
#include "platform/scene/node.h"
#include "shell/family.h"

namespace engine {
class KeyValueStore;
}

// Neither side of a picture is longer: what a GL renderer can be asked for and a parent's
// device shows whole.
inline constexpr int kReportMaxSide = 4096;

struct ReportPage {
  engine::RefPtr<engine::Node> node;      // as wide as its rows of cells, as tall as its sections
  std::vector<ProgressSection> sections;  // from the top, each placed in node
};

// The families' sections stacked from the top in the order given, their rows as wide as it takes
// for them all to fit in kReportMaxSide; when no width does, the corner's rows and the families
// that would make it taller are left out, with a log line.
ReportPage buildProgressReport(const engine::KeyValueStore& store,
                               std::span<const shell::FamilyDescription* const> families);
// The report's pixels (opaque, white behind it), or none when the renderer cannot read them.
std::optional<engine::Image> drawProgressReport(engine::Node* report);
// Draws the report and hands the PNG to the picture keeper; where it went, "" when it was not kept.
std::string keepProgressReport(engine::Node* report);
