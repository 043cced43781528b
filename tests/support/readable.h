#pragma once

#include <poll.h>

namespace keldo::testing {

/// Whether `fd` has something to read within `ms` milliseconds (0: now, without waiting).
inline bool Readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

}  // namespace keldo::testing
