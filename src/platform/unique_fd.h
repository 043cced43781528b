#pragma once

namespace keldo {

/// The one owner of a file descriptor: closes it when destroyed or replaced, hands it on when
/// moved, never copies it.  -1 is "none".
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Close(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  /// Gives the descriptor up without closing it; none is held afterwards.
  int Release();
  /// Closes the descriptor now; true when there was none or close reported no error.  It is
  /// never closed twice: Linux frees the number even when close fails.
  bool Close();

 private:
  int fd_ = -1;
};

}  // namespace keldo
