#pragma once

#include <cstdint>
#include <span>

namespace keldo {

struct TimeOfDay {
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
  int hundredths = 0;
};

/// A time of day counted from midnight, in the units the program counts: the inactivity limit
/// in minutes, the time limit, the key wait and a visit's length in seconds, the waits in
/// milliseconds, the random seed and the recordings in hundredths.
inline constexpr int kMinutesPerDay = 24 * 60;
inline constexpr int kSecondsPerDay = kMinutesPerDay * 60;
inline constexpr int kMillisecondsPerDay = kSecondsPerDay * 1000;
inline constexpr int kHundredthsPerDay = kSecondsPerDay * 100;

constexpr int MinuteOfDay(const TimeOfDay& time) {
  return time.hour * 60 + time.minute;
}
constexpr int SecondOfDay(const TimeOfDay& time) {
  return MinuteOfDay(time) * 60 + time.second;
}
constexpr int MillisecondOfDay(const TimeOfDay& time) {
  return SecondOfDay(time) * 1000 + time.hundredths * 10;
}
constexpr int HundredthOfDay(const TimeOfDay& time) {
  return SecondOfDay(time) * 100 + time.hundredths;
}

struct Date {
  int year = 2000;  // full year, e.g. 2026
  int month = 1;    // 1..12
  int day = 1;      // 1..31
};

/// The time of day, the date and every way the program waits.  The real clock reads the system
/// clock and blocks; the fake clock used by tests moves only when the program waits, so time
/// limits, lock time-outs and midnight are testable instantly.
class Clock {
 public:
  virtual ~Clock() = default;

  virtual TimeOfDay Now() = 0;
  virtual Date Today() = 0;

  /// Sleeps for `ms` milliseconds.
  virtual void SleepMs(int ms) = 0;

  /// Blocks until one of `fds` is readable (or hung up) or `timeout_ms` has passed.  Negative
  /// descriptors are ignored; with none left it simply sleeps.
  virtual void WaitReadable(std::span<const int> fds, int timeout_ms) = 0;
};

}  // namespace keldo
