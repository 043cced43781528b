/*
 * Repeats write or pwrite until the whole buffer is taken; on false, a leading part of it may
 * already be written.
 */
#include "platform/full_write.h"

#include <unistd.h>

#include <cerrno>

namespace keldo {

bool WriteFully(int fd, const void* data, size_t size, int64_t offset) {
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = offset < 0 ? ::write(fd, bytes + done, size - done)
                           : ::pwrite(fd, bytes + done, size - done,
                                      static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Zero leaves done unchanged, so looping again could spin forever.
    if (n == 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace keldo
