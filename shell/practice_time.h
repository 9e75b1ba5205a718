#pragma once
// The time a child spends on the boards, per local calendar day, for the parents' corner and
// the report. A board visit runs from the board's start to its end (the board left, the app
// sent to the background); what it counts is every stretch between two of its moments (the
// start, each touch, the end), a stretch at most kIdleCountedSeconds long: a child who stops
// touching for longer counts that first minute and nothing more until the next touch. A visit
// across midnight is split between the two days.
//
// Keys, beside the glyph keys and per child through the store's child scope:
//   "Practice_DaySlot_<n>" = "<yyyymmdd> <seconds> <glyphs completed>", n = the day's number
//                            since 1970 modulo kPracticeDaysKept
//   "Practice_DaysFolded"  = "<seconds> <glyphs completed>" of every day whose slot a later day
//                            took
// So a child has at most kPracticeDaysKept + 1 of these keys however long they play: a day
// stays one by one until the day kPracticeDaysKept later is written, and is then folded into
// the total. Written at a visit's end, and at the background, each time with one flush. The
// recorder is board-agnostic: any board (letters, words) calls it the same way.
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {
class KeyValueStore;
}

namespace shell {

inline constexpr int kPracticeDaysKept = 60;
inline constexpr double kIdleCountedSeconds = 60;

struct PracticeDay {
  int32_t day;  // yyyymmdd
  int32_t seconds;
  int32_t glyphsCompleted;
  bool operator==(const PracticeDay&) const = default;
};

// A moment on the device's local calendar.
struct LocalMoment {
  int32_t day = 0;            // yyyymmdd
  double secondOfDay = 0;     // seconds since that day's local midnight
};

// The device's local time now.
LocalMoment localMomentNow();

// Calendar arithmetic on yyyymmdd days.
int32_t addDays(int32_t day, int32_t days);
// 0 Monday .. 6 Sunday.
int weekdayOf(int32_t day);

// Every day from `fromDay` to `toDay` (both included, oldest first), with zeros for days
// without practice or already folded.
std::vector<PracticeDay> practiceDays(const engine::KeyValueStore& store, int32_t fromDay, int32_t toDay);
// The days folded into the total, as one sum (its day is 0).
PracticeDay foldedPractice(const engine::KeyValueStore& store);

// One board visit. Times are the game's clock in seconds (engine::Director::elapsedTime(), a
// virtual clock in tests); the wall moment at the start places them on the calendar.
class PracticeVisit {
 public:
  PracticeVisit() = default;
  ~PracticeVisit();
  PracticeVisit(const PracticeVisit&) = delete;
  PracticeVisit& operator=(const PracticeVisit&) = delete;

  void begin(LocalMoment wallAtStart, double now);
  void touched(double now);
  void glyphCompleted(double now);
  // Writes what the visit counted since its last write, and flushes; a visit not begun (or
  // already ended) writes nothing. The visit is over afterwards.
  void end(engine::KeyValueStore& store, double now);
  bool running() const { return running_; }

 private:
  friend void practiceAtBackground(engine::KeyValueStore& store, double now);
  friend void practiceAtForeground(double now);
  void countUpTo(double now);
  void write(engine::KeyValueStore& store, double now);

  bool running_ = false;
  bool paused_ = false;  // written at the background; begins again at the foreground
  LocalMoment wallAtStart_;
  double startedAt_ = 0, lastMoment_ = 0;
  // What is counted and not yet written: stretches as (start, length) on the game's clock.
  std::vector<std::pair<double, double>> counted_;
  std::vector<double> completions_;
};

// The app goes to the background: the visit on a board now is written (a killed app loses
// nothing of it); at the foreground it begins again, on the wall clock of then.
void practiceAtBackground(engine::KeyValueStore& store, double now);
void practiceAtForeground(double now);

// The wall clock the boards read at a visit's start; tests set a fixed one (null: the
// device's). Never set by a host.
using WallClock = LocalMoment (*)();
void setWallClockForTests(WallClock clock);
LocalMoment wallClockNow();

}  // namespace shell
