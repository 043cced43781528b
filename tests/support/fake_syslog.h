#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace keldo::testing {

/// A syslog daemon's socket for a test: a Unix socket bound at `path`, of datagrams (as
/// journald and most daemons offer /dev/log) or a stream (as some older daemons do), that keeps
/// what is sent to it.  Nothing reads it until Receive, so its queue fills as a daemon's that
/// has stopped reading.
class FakeSyslog {
 public:
  enum class Kind { kDatagram, kStream };
  FakeSyslog(std::filesystem::path path, Kind kind);
  ~FakeSyslog();
  FakeSyslog(const FakeSyslog&) = delete;
  FakeSyslog& operator=(const FakeSyslog&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// The next message (a datagram, or a stream's bytes up to its NUL), waiting up to two
  /// seconds; nullopt when none came.
  std::optional<std::string> Receive();

 private:
  std::filesystem::path path_;
  Kind kind_;
  int fd_ = -1;
  int connection_ = -1;  // a stream's accepted connection
  std::string pending_;  // a stream's bytes after the last message
};

}  // namespace keldo::testing
