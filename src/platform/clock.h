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
