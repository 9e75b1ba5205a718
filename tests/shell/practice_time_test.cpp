// The time practised: board visits on the game's clock counted per local day, idle stretches
// counted for their first minute only, midnight splitting a visit, the kept window with older
// days folded into a total, the background writing the visit on the board, and damaged values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/store/memory_store.h"
#include "shell/practice_time.h"

namespace shell {
inline void PrintTo(const PracticeDay& d, std::ostream* os) { *os << d.day << ":" << d.seconds << "s/" << d.glyphsCompleted; }
}  // namespace shell

namespace {

using shell::LocalMoment;
using shell::PracticeDay;
using shell::PracticeVisit;

constexpr double kHour = 3600;

// One visit as a script: starts at `wall`, touches at the given seconds, completions at
// others, ends at `endAt` (seconds after its start on the game's clock, which starts at `clock`).
struct VisitScript {
  LocalMoment wall;
  std::vector<double> touches, completions;
  double endAt;
  double clock = 0;
};

void play(engine::KeyValueStore& store, const VisitScript& s) {
  PracticeVisit visit;
  visit.begin(s.wall, s.clock);
  size_t c = 0;
  for (double t : s.touches) {
    while (c < s.completions.size() && s.completions[c] <= t) visit.glyphCompleted(s.clock + s.completions[c++]);
    visit.touched(s.clock + t);
  }
  while (c < s.completions.size()) visit.glyphCompleted(s.clock + s.completions[c++]);
  visit.end(store, s.clock + s.endAt);
}

std::vector<double> every(double step, double from, double to) {
  std::vector<double> out;
  for (double t = from; t <= to + 1e-9; t += step) out.push_back(t);
  return out;
}

std::vector<double> join(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}


TEST(PracticeTime, KnownVisitsGiveTheMinutesOfEachDay) {
  struct Case {
    const char* name;
    std::vector<VisitScript> visits;
    std::vector<PracticeDay> expected;  // from the first day listed to the last
  };
  const std::vector<Case> cases = {
      {"a three-minute idle gap counts its first minute",
       // touches every 10 s to 2:00, nothing until 5:00, touches to 6:00, the end at 6:10
       {{{20261230, 10 * kHour}, join(every(10, 10, 120), every(10, 300, 360)), {60, 330}, 370}},
       {{20261230, 120 + 60 + 60 + 10, 2}}},
      {"two visits on one day add up; an idle end counts a minute",
       {{{20261230, 9 * kHour}, every(5, 5, 600), {300}, 600},
        {{20261230, 15 * kHour}, every(5, 5, 300), {}, 300 + 240, 5000}},
       {{20261230, 600 + 300 + 60, 1}}},
      {"a visit across midnight splits at it, its completions too",
       {{{20261231, 23 * kHour + 58 * 60}, every(10, 10, 300), {90, 180}, 300}},
       {{20261231, 120, 1}, {20270101, 180, 1}}},
      {"a visit started before midnight and idle across it",
       // the last touch at 23:59:50, the end at 00:05: only the first minute after it counts
       {{{20261231, 23 * kHour + 59 * 60}, every(10, 10, 50), {}, 360}},
       {{20261231, 60, 0}, {20270101, 50, 0}}},
      {"a visit with no touch at all counts its first minute",
       {{{20261230, 12 * kHour}, {}, {}, 600}},
       {{20261230, 60, 0}}},
      {"a leap day",
       {{{20280228, 23 * kHour + 59 * 60}, every(10, 10, 120), {}, 120}},
       {{20280228, 60, 0}, {20280229, 60, 0}, {20280301, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = engine::MemoryStore::create();
    for (const VisitScript& v : c.visits) play(*store, v);
    EXPECT_EQ(shell::practiceDays(*store, c.expected.front().day, c.expected.back().day), c.expected);
  }
}

TEST(PracticeTime, EachVisitIsWrittenAndFlushedAtItsEndAndReadsBackAfterAReopen) {
  auto store = engine::MemoryStore::create();
  PracticeVisit visit;
  visit.begin({20261230, 10 * kHour}, 100);
  for (double t : every(5, 105, 400)) visit.touched(t);
  EXPECT_TRUE(store->all().empty());  // nothing before the end
  visit.end(*store, 400);
  EXPECT_FALSE(visit.running());
  // 20261230 is day 20817 since 1970: slot 57.
  EXPECT_EQ(store->all(), (std::vector<std::pair<std::string, std::string>>{{"Practice_DaySlot_57", "20261230 300 0"}}));
  visit.end(*store, 900);  // a second end adds nothing
  EXPECT_EQ(store->getString("Practice_DaySlot_57"), "20261230 300 0");
}

TEST(PracticeTime, TheBackgroundWritesTheVisitOnTheBoardAndTheForegroundStartsItAgain) {
  auto store = engine::MemoryStore::create();
  struct Clock {
    static LocalMoment at() { return {20261230, 18 * kHour}; }
  };
  shell::setWallClockForTests(&Clock::at);
  {
    PracticeVisit visit;
    visit.begin({20261230, 17 * kHour}, 0);
    for (double t : every(10, 10, 200)) visit.touched(t);
    shell::practiceAtBackground(*store, 200);
    EXPECT_EQ(store->getString("Practice_DaySlot_57"), "20261230 200 0");  // a kill now loses nothing
    shell::practiceAtForeground(200);
    EXPECT_TRUE(visit.running());
    for (double t : every(10, 210, 300)) visit.touched(t);
    visit.end(*store, 300);
    EXPECT_EQ(store->getString("Practice_DaySlot_57"), "20261230 300 0");
    shell::practiceAtBackground(*store, 400);  // no visit on a board: nothing
    EXPECT_EQ(store->getString("Practice_DaySlot_57"), "20261230 300 0");
  }
  shell::practiceAtBackground(*store, 500);  // the visit has gone with its board
  shell::setWallClockForTests(nullptr);
  EXPECT_EQ(store->getString("Practice_DaySlot_57"), "20261230 300 0");
}

TEST(PracticeTime, KeepsTheWindowOfDaysAndFoldsOlderOnesIntoTheTotal) {
  auto store = engine::MemoryStore::create();
  const int32_t first = 20261001;
  int64_t allSeconds = 0;
  for (int i = 0; i < 75; ++i) {
    play(*store, {{shell::addDays(first, i), 12 * kHour}, every(10, 10, 10.0 * (i + 1)), {5}, 10.0 * (i + 1)});
    allSeconds += 10 * (i + 1);
  }
  const int32_t last = shell::addDays(first, 74);
  const std::vector<PracticeDay> kept = shell::practiceDays(*store, first, last);
  int64_t keptSeconds = 0, keptDays = 0;
  for (const PracticeDay& d : kept) keptSeconds += d.seconds, keptDays += d.seconds > 0;
  EXPECT_EQ(keptDays, shell::kPracticeDaysKept);
  EXPECT_EQ(kept.back(), (PracticeDay{last, 750, 1}));
  EXPECT_EQ(kept[15], (PracticeDay{shell::addDays(first, 15), 160, 1}));  // the oldest kept
  EXPECT_EQ(kept[14], (PracticeDay{shell::addDays(first, 14), 0, 0}));    // folded
  const PracticeDay folded = shell::foldedPractice(*store);
  EXPECT_EQ(folded.seconds + keptSeconds, allSeconds);
  EXPECT_EQ(folded.glyphsCompleted, 15);
  // The store holds the slots and the total, nothing else: nothing grows with the days.
  size_t practiceKeys = 0;
  for (const auto& [key, value] : store->all()) practiceKeys += key.starts_with("Practice_Day");
  EXPECT_EQ(practiceKeys, size_t(shell::kPracticeDaysKept) + 1);
  EXPECT_EQ(store->all().size(), practiceKeys);
  // A late write for a day older than its slot's (the clock put back) goes into the total.
  play(*store, {{shell::addDays(first, 5), 12 * kHour}, every(10, 10, 30), {}, 30});
  EXPECT_EQ(shell::foldedPractice(*store).seconds, folded.seconds + 30);
  EXPECT_EQ(shell::practiceDays(*store, last, last).front(), (PracticeDay{last, 750, 1}));
}

TEST(PracticeTime, DamagedValuesReadAsNothingAndAreWrittenOverSoundly) {
  auto store = engine::MemoryStore::create();
  store->setString("Practice_DaySlot_57", "20261230 12x");
  store->setString("Practice_DaySlot_58", "20261231 -40 2");
  store->setString("Practice_DaySlot_59", "20261399 40 2");
  store->setString("Practice_DaysFolded", std::string(100000, '9'));
  EXPECT_EQ(shell::practiceDays(*store, 20261230, 20261231),
            (std::vector<PracticeDay>{{20261230, 0, 0}, {20261231, 0, 0}}));
  EXPECT_EQ(shell::foldedPractice(*store).seconds, 0);
  EXPECT_TRUE(shell::practiceDays(*store, 20261231, 20261230).empty());
  EXPECT_TRUE(shell::practiceDays(*store, 0, 20261230).empty());
  play(*store, {{20261231, 8 * kHour}, every(10, 10, 60), {}, 60});
  EXPECT_EQ(shell::practiceDays(*store, 20261231, 20261231), (std::vector<PracticeDay>{{20261231, 60, 0}}));
}

TEST(PracticeTime, CalendarArithmetic) {
  EXPECT_EQ(shell::addDays(20261231, 1), 20270101);
  EXPECT_EQ(shell::addDays(20270101, -1), 20261231);
  EXPECT_EQ(shell::addDays(20280228, 1), 20280229);
  EXPECT_EQ(shell::addDays(21000228, 1), 21000301);
  EXPECT_EQ(shell::addDays(20261230, -60), 20261031);
  EXPECT_EQ(shell::weekdayOf(20261231), 3);  // a Thursday
  EXPECT_EQ(shell::weekdayOf(20261228), 0);  // a Monday
  EXPECT_EQ(shell::weekdayOf(20270103), 6);  // a Sunday
  const LocalMoment now = shell::localMomentNow();
  EXPECT_EQ(shell::addDays(shell::addDays(now.day, 40), -40), now.day);
  EXPECT_GE(now.secondOfDay, 0);
  EXPECT_LT(now.secondOfDay, 24 * kHour);
}

}  // namespace
