#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

#include "platform/clock.h"

namespace keldo::testing {

/// Thrown when a test's program waits on and on with nothing left to happen: the test is wrong
/// or the program hangs.
struct IdleForever : std::runtime_error {
  IdleForever() : std::runtime_error("the program waited for more than the idle limit") {}
};

/// A clock that moves only when the program waits.
class FakeClock : public Clock {
 public:
  explicit FakeClock(Date date = {2026, 3, 7}, TimeOfDay time = {12, 0, 0, 0});

  TimeOfDay Now() override;
  /// The start date, one day later for every midnight the clock has passed.
  Date Today() override;
  /// Sets the clock to `time` on `date` (for a visit that starts just before midnight, say).
  void Set(Date date, TimeOfDay time);
  void SleepMs(int ms) override;
  void WaitReadable(std::span<const int> fds, int timeout_ms) override;

  /// Milliseconds since midnight of the start date (may pass 24 hours).
  int64_t now_ms() const { return now_ms_; }
  int64_t slept_ms() const { return slept_ms_; }
  void set_idle_limit_ms(int64_t ms) { idle_limit_ms_ = ms; }
  /// Called after every wait with the new time: what other nodes or the caller do meanwhile.
  std::function<void(int64_t now_ms)> on_advance;

 private:
  void Advance(int ms);

  Date date_;
  int64_t now_ms_;
  int64_t slept_ms_ = 0;
  int64_t idle_limit_ms_ = 6 * 3600 * 1000;
};

}  // namespace keldo::testing
