/*
 * Binds a Unix socket in the constructor and hands out what senders wrote, one message per
 * Receive. A datagram is a message by itself; stream bytes gather in pending_ until a NUL ends
 * one, with connections accepted one at a time as Receive needs them.
 */
#include "support/fake_syslog.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace keldo::testing {
namespace {

bool Readable(int fd) {
  struct pollfd entry {
    fd, POLLIN, 0
  };
  // Also true when the peer has hung up, so the read that follows sees the end of file.
  return ::poll(&entry, 1, 2000) == 1;
}

}  // namespace

FakeSyslog::FakeSyslog(std::filesystem::path path, Kind kind)
    : path_(std::move(path)), kind_(kind) {
  struct sockaddr_un address {};
  address.sun_family = AF_UNIX;
  const std::string& text = path_.native();
  // The path must leave room for its NUL, which the copy below includes.
  if (text.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long");
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  fd_ = ::socket(AF_UNIX, (kind == Kind::kDatagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
  if (fd_ < 0 ||
      ::bind(fd_, reinterpret_cast<const struct sockaddr*>(&address), sizeof address) != 0 ||
      (kind == Kind::kStream && ::listen(fd_, 4) != 0)) {
    throw std::runtime_error("cannot bind the syslog socket");
  }
}

FakeSyslog::~FakeSyslog() {
  if (connection_ >= 0) ::close(connection_);
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> FakeSyslog::Receive() {
  char buffer[8192];
  if (kind_ == Kind::kDatagram) {
    if (!Readable(fd_)) return std::nullopt;
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0) return std::nullopt;
    return std::string(buffer, static_cast<size_t>(n));
  }
  for (;;) {
    // Bytes already held go first: once "ab" and "cd" have arrived together, each with its NUL,
    // the second call returns "cd" without touching the socket.
    size_t end = pending_.find('\0');
    if (end != std::string::npos) {
      std::string message = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return message;
    }
    if (connection_ < 0) {  // each sender connects anew
      if (!Readable(fd_)) return std::nullopt;
      connection_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection_ < 0) return std::nullopt;
    }
    if (!Readable(connection_)) return std::nullopt;
    ssize_t n = ::read(connection_, buffer, sizeof buffer);
    if (n <= 0) {
      ::close(connection_);
      // With the connection forgotten, the next pass waits for another sender.
      connection_ = -1;
      continue;
    }
    pending_.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace keldo::testing
