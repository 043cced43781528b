/*
 * Holds time as a start date and the milliseconds since that date's midnight; Today and Now both
 * work from that one count. Both kinds of wait go through Advance, which adds to the count and
 * returns without blocking.
 */
#include "support/fake_clock.h"

namespace keldo::testing {

namespace {

constexpr int64_t kDayMs = 24LL * 3600 * 1000;

int64_t MsOfDay(const TimeOfDay& time) {
  return ((time.hour * 60 + time.minute) * 60 + time.second) * 1000LL + time.hundredths * 10LL;
}

int DaysIn(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

FakeClock::FakeClock(Date date, TimeOfDay time) : date_(date), now_ms_(MsOfDay(time)) {}

Date FakeClock::Today() {
  Date date = date_;
  // Past 24 hours each whole day moves the date on: 90,000,000 ms from 31 December is one pass,
  // giving 1 January, while Now reads 01:00.
  for (int64_t days = now_ms_ / kDayMs; days > 0; --days) {
    if (++date.day > DaysIn(date.year, date.month)) {
      date.day = 1;
      if (++date.month > 12) {
        date.month = 1;
        ++date.year;
      }
    }
  }
  return date;
}

void FakeClock::Set(Date date, TimeOfDay time) {
  date_ = date;
  now_ms_ = MsOfDay(time);
}

TimeOfDay FakeClock::Now() {
  int64_t ms = now_ms_ % kDayMs;
  int64_t seconds = ms / 1000;
  return TimeOfDay{static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                   static_cast<int>(seconds % 60), static_cast<int>(ms % 1000 / 10)};
}

void FakeClock::Advance(int ms) {
  // A wait of zero or less neither moves the clock nor calls on_advance.
  if (ms <= 0) return;
  now_ms_ += ms;
  slept_ms_ += ms;
  if (slept_ms_ > idle_limit_ms_) throw IdleForever();
  if (on_advance) on_advance(now_ms_);
}

void FakeClock::SleepMs(int ms) {
  Advance(ms);
}

void FakeClock::WaitReadable(std::span<const int> /*fds*/, int timeout_ms) {
  Advance(timeout_ms);
}

}  // namespace keldo::testing
