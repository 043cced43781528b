#pragma once

#include "platform/unique_fd.h"

namespace keldo {

/// Several descriptors behind one: the group's descriptor is readable while any member is
/// readable or hung up (an epoll set, level-triggered).  It lets a console that listens on more
/// than one descriptor join the key wait's poll as a single descriptor.
class PollGroup {
 public:
  PollGroup();

  /// -1 when the group could not be made; then members cannot be added either.
  int fd() const { return fd_.get(); }
  /// Adds `member` (ignored when negative or already there).
  void Add(int member);
  /// Removes `member`; do it before closing the member.
  void Remove(int member);

 private:
  UniqueFd fd_;
};

}  // namespace keldo
