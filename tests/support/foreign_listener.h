#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace keldo::testing {

/// A process of another user listening on a Unix socket: what any member of a shared game
/// directory's group can leave where a node's console socket belongs.  It takes every
/// connection and keeps what is sent to it.  It needs root (the child setuid()s), so tests
/// skip when `CanRun()` is false; the directory must let `uid` create the file.
class ForeignListener {
 public:
  /// nobody's uid on Debian, owner of no file of the test.
  static constexpr uid_t kUid = 65534;
  static bool CanRun();

  ForeignListener(const std::filesystem::path& path, uid_t uid = kUid);
  ~ForeignListener();
  ForeignListener(const ForeignListener&) = delete;
  ForeignListener& operator=(const ForeignListener&) = delete;

  /// Whether it listens on `path` now.
  bool listening() const { return listening_; }
  pid_t pid() const { return pid_; }
  /// Ends it; the bytes it received from everyone who connected.
  std::string Stop();

 private:
  pid_t pid_ = -1;
  int stop_fd_ = -1;    // closed to end it
  int result_fd_ = -1;  // the bytes it received, then end of file
  bool listening_ = false;
};

/// Runs `body` in a child process of user `uid` and returns what it wrote to the descriptor it
/// is given, once it has ended (the child ends with _exit(0) after `body`).  Root only.
std::string RunAsUser(uid_t uid, void (*body)(int out_fd, const std::filesystem::path& arg),
                      const std::filesystem::path& arg);

}  // namespace keldo::testing
