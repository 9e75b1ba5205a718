#pragma once
// The time a child spent on the boards, as the parents' corner shows it over its page: this
// week (Monday to today) and last week, each with the glyphs completed, and a bar chart of the
// last 14 days with each day's glyphs completed above its bar.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/label.h"
#include "platform/scene/node.h"

namespace engine {
class KeyValueStore;
}

inline constexpr int kPracticeChartDays = 14;

struct PracticeTimeSection {
  engine::Node* node;  // width x height, origin at its lower left
  engine::Label* thisWeek;
  engine::Label* lastWeek;
  std::vector<engine::Node*> bars;        // the last 14 days, oldest first; a day without practice has none shown
  std::vector<engine::Label*> barGlyphs;  // each day's glyphs completed ("" for none)
  std::vector<engine::Label*> dayLabels;  // each day's date in the month
};

// `today` is yyyymmdd on the device's calendar; `large` sets the text larger (the small
// screen classes).
PracticeTimeSection addPracticeTimeSection(engine::Node* parent, const engine::KeyValueStore& store, int32_t today,
                                           float width, float height, bool large);

// "0 min", "under 1 min", "12 min", "1 h 05 min".
std::string practiceDuration(int32_t seconds);
