#pragma once

#include "platform/clock.h"

namespace keldo {

/// The system clock in local time; waits block in poll().
class RealClock : public Clock {
 public:
  TimeOfDay Now() override;
  Date Today() override;
  void SleepMs(int ms) override;
  void WaitReadable(std::span<const int> fds, int timeout_ms) override;
};

}  // namespace keldo
