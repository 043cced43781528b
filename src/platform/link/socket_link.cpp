/*
 * Wraps an inherited descriptor as the caller's line once fstat has shown it is an open socket.
 */
#include "platform/link/socket_link.h"

#include <sys/stat.h>

namespace keldo {

std::unique_ptr<FdLink> OpenSocketLink(int fd) {
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return nullptr;
  return std::make_unique<FdLink>(FdLink::Ends{fd, fd, true, true, true, true});
}

}  // namespace keldo
