#include "shell/practice_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include "platform/store/key_value_store.h"

namespace shell {

namespace {

constexpr double kDaySeconds = 24 * 60 * 60;
constexpr const char* kSlotPrefix = "Practice_DaySlot_";
constexpr const char* kFoldedKey = "Practice_DaysFolded";
constexpr size_t kMostValueBytes = 64;  // a day's value is three short numbers

WallClock wallClock = nullptr;
// The visit on the board now, so that the app going to the background can write it.
PracticeVisit* visitOnBoard = nullptr;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int32_t civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  const int64_t y = yoe + era * 400 + (m <= 2);
  return int32_t(y * 10000 + m * 100 + d);
}

int64_t serialOf(int32_t day) { return daysFromCivil(day / 10000, day / 100 % 100, day % 100); }

int32_t clampToInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

bool plausibleDay(int32_t day) {
  const int m = day / 100 % 100, d = day % 100;
  return day >= 19700101 && day <= 99991231 && m >= 1 && m <= 12 && d >= 1 && d <= 31;
}

// "<seconds> <glyphs>"; anything damaged reads as nothing.
PracticeDay parseSums(int32_t day, std::istream& in) {
  int64_t seconds = 0, glyphs = 0;
  if (!(in >> seconds >> glyphs) || seconds < 0 || glyphs < 0) return {day, 0, 0};
  return {day, clampToInt32(seconds), clampToInt32(glyphs)};
}

std::string formatSums(int64_t seconds, int64_t glyphs) {
  return std::to_string(clampToInt32(seconds)) + " " + std::to_string(clampToInt32(glyphs));
}

// Day n (since 1970) lives in slot n mod kPracticeDaysKept, until a day 60 days later takes it.
std::string slotKey(int32_t day) {
  return kSlotPrefix + std::to_string(serialOf(day) % kPracticeDaysKept);
}

// What the day's slot holds: the day it was written for (0 for an empty or damaged slot) and
// its sums.
PracticeDay readSlot(const engine::KeyValueStore& store, const std::string& key) {
  std::istringstream in(store.getString(key, kMostValueBytes));
  int64_t day = 0;
  if (!(in >> day) || day <= 0 || day > std::numeric_limits<int32_t>::max() || !plausibleDay(int32_t(day)))
    return {0, 0, 0};
  const PracticeDay sums = parseSums(int32_t(day), in);
  return sums.seconds == 0 && sums.glyphsCompleted == 0 ? PracticeDay{0, 0, 0} : sums;
}

}  // namespace

LocalMoment localMomentNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  return {int32_t((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday),
          double(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec)};
}

void setWallClockForTests(WallClock clock) { wallClock = clock; }
LocalMoment wallClockNow() { return wallClock ? wallClock() : localMomentNow(); }

int32_t addDays(int32_t day, int32_t days) { return civilFromDays(serialOf(day) + days); }

int weekdayOf(int32_t day) {
  const int64_t serial = serialOf(day);  // 1970-01-01 was a Thursday
  return int(((serial + 3) % 7 + 7) % 7);
}

std::vector<PracticeDay> practiceDays(const engine::KeyValueStore& store, int32_t fromDay, int32_t toDay) {
  std::vector<PracticeDay> out;
  if (!plausibleDay(fromDay) || !plausibleDay(toDay) || fromDay > toDay) return out;
  for (int32_t day = fromDay; day <= toDay; day = addDays(day, 1)) {
    const PracticeDay held = readSlot(store, slotKey(day));
    out.push_back(held.day == day ? held : PracticeDay{day, 0, 0});
  }
  return out;
}

PracticeDay foldedPractice(const engine::KeyValueStore& store) {
  std::istringstream in(store.getString(kFoldedKey, kMostValueBytes));
  return parseSums(0, in);
}

// ---- The visit

PracticeVisit::~PracticeVisit() {
  if (visitOnBoard == this) visitOnBoard = nullptr;
}

void PracticeVisit::begin(LocalMoment wallAtStart, double now) {
  running_ = true;
  paused_ = false;
  wallAtStart_ = wallAtStart;
  startedAt_ = lastMoment_ = now;
  counted_.clear();
  completions_.clear();
  visitOnBoard = this;
}

void PracticeVisit::countUpTo(double now) {
  if (!running_ || now <= lastMoment_) return;
  counted_.emplace_back(lastMoment_, std::min(now - lastMoment_, kIdleCountedSeconds));
  lastMoment_ = now;
}

void PracticeVisit::touched(double now) { countUpTo(now); }

void PracticeVisit::glyphCompleted(double now) {
  if (!running_) return;
  countUpTo(now);
  completions_.push_back(now);
}

void PracticeVisit::end(engine::KeyValueStore& store, double now) {
  if (visitOnBoard == this) visitOnBoard = nullptr;
  paused_ = false;
  write(store, now);
}

void PracticeVisit::write(engine::KeyValueStore& store, double now) {
  if (!running_) return;
  countUpTo(now);
  running_ = false;
  // Seconds and completions per day, a stretch across midnight split at it.
  std::map<int32_t, std::pair<double, int64_t>> perDay;
  const int64_t startSerial = serialOf(wallAtStart_.day);
  auto wallOf = [&](double t) { return wallAtStart_.secondOfDay + (t - startedAt_); };
  for (auto [from, length] : counted_) {
    double at = wallOf(from), left = length;
    while (left > 0) {
      const double dayIndex = std::floor(at / kDaySeconds);
      const double piece = std::min(left, (dayIndex + 1) * kDaySeconds - at);
      perDay[civilFromDays(startSerial + int64_t(dayIndex))].first += piece;
      at += piece;
      left -= piece;
    }
  }
  for (double t : completions_)
    ++perDay[civilFromDays(startSerial + int64_t(std::floor(wallOf(t) / kDaySeconds)))].second;
  counted_.clear();
  completions_.clear();

  std::vector<std::pair<int32_t, std::pair<int64_t, int64_t>>> writes;
  for (auto& [day, sum] : perDay) {
    const int64_t seconds = std::llround(sum.first);
    if (seconds > 0 || sum.second > 0) writes.push_back({day, {seconds, sum.second}});
  }
  if (writes.empty()) return;

  store.beginUpdate();
  PracticeDay folded = foldedPractice(store);
  bool foldedAny = false;
  auto fold = [&](int64_t seconds, int64_t glyphs) {
    folded.seconds = clampToInt32(folded.seconds + seconds);
    folded.glyphsCompleted = clampToInt32(folded.glyphsCompleted + glyphs);
    foldedAny = true;
  };
  for (auto& [day, sum] : writes) {
    const std::string key = slotKey(day);
    const PracticeDay held = readSlot(store, key);
    if (held.day > day) {
      fold(sum.first, sum.second);  // a day older than the one in its slot: the clock went back
      continue;
    }
    PracticeDay now{day, 0, 0};
    if (held.day == day) now = held;
    else if (held.day != 0) fold(held.seconds, held.glyphsCompleted);  // the slot's older day
    store.setString(key, std::to_string(day) + " " +
                             formatSums(int64_t(now.seconds) + sum.first, int64_t(now.glyphsCompleted) + sum.second));
  }
  if (foldedAny) store.setString(kFoldedKey, formatSums(folded.seconds, folded.glyphsCompleted));
  store.flush();
}

void practiceAtBackground(engine::KeyValueStore& store, double now) {
  if (!visitOnBoard || !visitOnBoard->running()) return;
  visitOnBoard->write(store, now);
  visitOnBoard->paused_ = true;
}

void practiceAtForeground(double now) {
  if (!visitOnBoard || !visitOnBoard->paused_) return;
  visitOnBoard->begin(wallClockNow(), now);
}

}  // namespace shell
