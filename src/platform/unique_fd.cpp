/*
 * Ownership passes by swapping -1 into the holder before the number is closed or handed on, so
 * none is closed twice.
 */
#include "platform/unique_fd.h"

#include <unistd.h>

#include <utility>

namespace keldo {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.Release();
  }
  return *this;
}

int UniqueFd::Release() {
  return std::exchange(fd_, -1);
}

bool UniqueFd::Close() {
  if (fd_ < 0) return true;
  return ::close(std::exchange(fd_, -1)) == 0;
}

}  // namespace keldo
