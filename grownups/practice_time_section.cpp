#include "grownups/practice_time_section.h"

#include <algorithm>

#include "grownups/grown_ups_widgets.h"
#include "shell/practice_time.h"

namespace {

using grown_ups::box;
using grown_ups::fitWidth;
using grown_ups::text;

constexpr engine::Color4B kBar{250, 170, 40, 255};
constexpr engine::Color4B kToday{120, 170, 60, 255};
constexpr engine::Color4B kBaseline{170, 170, 190, 255};
constexpr engine::Color3B kQuiet{90, 90, 110};

struct Sum {
  int64_t seconds = 0, glyphs = 0;
};

Sum sumOf(const std::vector<shell::PracticeDay>& days) {
  Sum sum;
  for (const shell::PracticeDay& d : days) sum.seconds += d.seconds, sum.glyphs += d.glyphsCompleted;
  return sum;
}

std::string weekLine(const char* name, Sum sum) {
  const int32_t seconds = int32_t(std::min<int64_t>(sum.seconds, INT32_MAX));
  return std::string(name) + practiceDuration(seconds) + " · " + std::to_string(sum.glyphs) +
         (sum.glyphs == 1 ? " glyph" : " glyphs");
}

}  // namespace

std::string practiceDuration(int32_t seconds) {
  if (seconds <= 0) return "0 min";
  if (seconds < 60) return "under 1 min";
  const int32_t minutes = seconds / 60;
  if (minutes < 60) return std::to_string(minutes) + " min";
  const int32_t m = minutes % 60;
  return std::to_string(minutes / 60) + " h " + (m < 10 ? "0" : "") + std::to_string(m) + " min";
}

PracticeTimeSection addPracticeTimeSection(engine::Node* parent, const engine::KeyValueStore& store, int32_t today,
                                           float width, float height, bool large) {
  engine::Node* node = engine::Node::create();
  node->setContentSize({width, height});
  parent->addChild(node);
  PracticeTimeSection shown{node, nullptr, nullptr, {}, {}, {}};

  const int32_t monday = shell::addDays(today, -shell::weekdayOf(today));
  const Sum thisWeek = sumOf(shell::practiceDays(store, monday, today));
  const Sum lastWeek = sumOf(shell::practiceDays(store, shell::addDays(monday, -7), shell::addDays(monday, -1)));
  const float titleSize = large ? 44 : 36, lineSize = large ? 40 : 30, smallSize = large ? 30 : 20;
  float y = height - titleSize * 0.9f;
  fitWidth(text(node, "Time practised", titleSize, width / 2, y), width - 20);
  y -= titleSize * 0.6f + lineSize;
  shown.thisWeek = text(node, weekLine("This week: ", thisWeek), lineSize, width / 2, y);
  fitWidth(shown.thisWeek, width - 20);
  y -= lineSize * 1.25f;
  shown.lastWeek = text(node, weekLine("Last week: ", lastWeek), lineSize, width / 2, y);
  fitWidth(shown.lastWeek, width - 20);
  y -= lineSize * 1.1f;
  fitWidth(text(node, large ? "The last 14 days; over each bar, its glyphs" : "The last 14 days, and over each day's bar the glyphs completed",
                smallSize, width / 2, y, kQuiet),
           width - 20);

  // The chart: a bar a day, its height the day's time against the fullest day's.
  const std::vector<shell::PracticeDay> days =
      shell::practiceDays(store, shell::addDays(today, -(kPracticeChartDays - 1)), today);
  const float left = 20, right = width - 20, baseline = smallSize + 14;
  const float top = y - smallSize * 2.2f;
  const float pitch = (right - left) / float(kPracticeChartDays), barWidth = pitch * 0.64f;
  int32_t fullest = 0;
  for (const shell::PracticeDay& d : days) fullest = std::max(fullest, d.seconds);
  box(node, left, baseline - 2, right - left, 2, kBaseline);
  for (size_t i = 0; i < days.size(); ++i) {
    const shell::PracticeDay& d = days[i];
    const float x = left + pitch * float(i) + (pitch - barWidth) / 2;
    const float h = fullest > 0 ? std::max(d.seconds > 0 ? 3.0f : 0.0f, (top - baseline) * float(d.seconds) / float(fullest)) : 0;
    engine::LayerColor* bar = box(node, x, baseline, barWidth, h, d.day == today ? kToday : kBar);
    bar->setVisible(h > 0);
    shown.bars.push_back(bar);
    shown.barGlyphs.push_back(text(node, d.glyphsCompleted > 0 ? std::to_string(d.glyphsCompleted) : "", smallSize,
                                   x + barWidth / 2, baseline + h + smallSize * 0.7f));
    shown.dayLabels.push_back(text(node, std::to_string(d.day % 100), smallSize, x + barWidth / 2, baseline - smallSize * 0.8f,
                                   d.day == today ? engine::Color3B{60, 120, 30} : kQuiet));
  }
  if (fullest == 0)
    fitWidth(text(node, "No time on the boards in the last two weeks", lineSize, width / 2, (top + baseline) / 2, kQuiet),
             width - 20);
  return shown;
}
