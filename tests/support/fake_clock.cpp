/*
 * Keeps time as a millisecond count that moves only when a wait passes through Advance, so hours
 * of waiting take no real time.
 */
#include "support/fake_clock.h"

namespace keldo::testing {

FakeClock::FakeClock(Date date, TimeOfDay time)
    : date_(date),
      now_ms_(((time.hour * 60 + time.minute) * 60 + time.second) * 1000LL +
              time.hundredths * 10LL) {}

TimeOfDay FakeClock::Now() {
  // The count may pass midnight: 86,401,230 ms reads as 00:00:01.23.
  int64_t ms = now_ms_ % (24LL * 3600 * 1000);
  int64_t seconds = ms / 1000;
  return TimeOfDay{static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                   static_cast<int>(seconds % 60), static_cast<int>(ms % 1000 / 10)};
}

void FakeClock::Advance(int ms) {
  if (ms <= 0) return;
  now_ms_ += ms;
  slept_ms_ += ms;
  // The limit applies to the sum of all waits, and on_advance is not called for the wait that
  // exceeds it.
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
