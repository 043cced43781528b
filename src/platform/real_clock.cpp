/*
 * Tells local time and does the waiting. Each time answer comes from a single clock reading, so
 * its parts belong to the same instant. A wait with no usable descriptor becomes a plain sleep.
 */
#include "platform/real_clock.h"

#include <poll.h>
#include <sys/time.h>
#include <time.h>

#include <cerrno>
#include <vector>

namespace keldo {
namespace {

struct tm LocalNow(long* microseconds) {
  struct timeval tv;
  ::gettimeofday(&tv, nullptr);
  struct tm parts {};
  time_t seconds = tv.tv_sec;
  ::localtime_r(&seconds, &parts);
  if (microseconds != nullptr) *microseconds = tv.tv_usec;
  return parts;
}

}  // namespace

TimeOfDay RealClock::Now() {
  long us = 0;
  struct tm parts = LocalNow(&us);
  // Microseconds become hundredths, rounded down: 987654 gives 98.
  return TimeOfDay{parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(us / 10000)};
}

Date RealClock::Today() {
  struct tm parts = LocalNow(nullptr);
  return Date{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

void RealClock::SleepMs(int ms) {
  if (ms <= 0) return;
  struct timespec left {
    ms / 1000, static_cast<long>(ms % 1000) * 1000000L
  };
  // nanosleep writes the unslept time back into `left`, so an interrupted sleep resumes with the
  // rest instead of starting over.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// A negative timeout only looks and returns, where poll itself would wait for ever.
void RealClock::WaitReadable(std::span<const int> fds, int timeout_ms) {
  std::vector<struct pollfd> polls;
  for (int fd : fds) {
    if (fd >= 0) polls.push_back({fd, POLLIN, 0});
  }
  if (polls.empty()) {
    SleepMs(timeout_ms);
    return;
  }
  // One wait: a signal that interrupts it (SIGHUP, SIGWINCH) returns early, and the caller's
  // next pass looks at what changed.
  ::poll(polls.data(), polls.size(), timeout_ms < 0 ? 0 : timeout_ms);
}

}  // namespace keldo
