#include "platform/system_log_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace keldo {
namespace {

constexpr int kPatienceMs = 1000;

using Deadline = std::chrono::steady_clock::time_point;

int MsLeft(Deadline deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Waits until `fd` can be written or the deadline passes; false on the deadline.
bool WaitWritable(int fd, Deadline deadline) {
  for (;;) {
    struct pollfd entry {
      fd, POLLOUT, 0
    };
    int ready = ::poll(&entry, 1, MsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// A descriptor connected to the daemon's socket, or -1 with `why` set.  `stream` tells which
// kind of socket the daemon offers: datagrams first, as syslog(3) tries them.
int Connect(const std::filesystem::path& socket_path, Deadline deadline, bool& stream,
            std::string& why) {
  struct sockaddr_un address {};
  const std::string& text = socket_path.native();
  if (text.size() >= sizeof address.sun_path) {
    why = std::strerror(ENAMETOOLONG);
    return -1;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  for (int type : {SOCK_DGRAM, SOCK_STREAM}) {
    int fd = ::socket(AF_UNIX, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      why = std::strerror(errno);
      return -1;
    }
    int result;
    do {
      result = ::connect(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    int error = result == 0 ? 0 : errno;
    if (error == EAGAIN || error == EINPROGRESS) {
      // A stream socket whose backlog is full: give the daemon its second to accept.
      socklen_t size = sizeof error;
      if (!WaitWritable(fd, deadline)) {
        error = ETIMEDOUT;
      } else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
        error = errno;
      }
    }
    if (error == 0) {
      stream = type == SOCK_STREAM;
      return fd;
    }
    ::close(fd);
    if (error != EPROTOTYPE) {
      why = std::strerror(error);
      return -1;
    }
  }
  why = std::strerror(EPROTOTYPE);
  return -1;
}

std::string Message(int priority, std::string_view ident, std::string_view line) {
  std::time_t now = std::time(nullptr);
  struct tm local {};
  char stamp[32] = "";
  if (::localtime_r(&now, &local) != nullptr) {
    std::strftime(stamp, sizeof stamp, "%b %e %H:%M:%S", &local);
  }
  std::string message = "<" + std::to_string(priority) + ">" + stamp + " ";
  message += ident;
  message += "[" + std::to_string(::getpid()) + "]: ";
  message += line;
  return message;
}

}  // namespace

std::string SendToSystemLog(const std::filesystem::path& socket_path, int priority,
                            std::string_view ident, std::string_view line) {
  Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  bool stream = false;
  std::string why;
  int fd = Connect(socket_path, deadline, stream, why);
  if (fd < 0) return why;
  std::string message = Message(priority, ident, line);
  if (stream) message += '\0';  // how a stream daemon tells the messages apart
  size_t sent = 0;
  while (sent < message.size()) {
    ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n >= 0) {
      // A datagram goes whole or not at all; a stream may take part of it.
      sent = stream ? sent + static_cast<size_t>(n) : message.size();
      continue;
    }
    int error = errno;
    if (error == EINTR) continue;
    bool full = error == EAGAIN || error == EWOULDBLOCK;
    if (full && WaitWritable(fd, deadline)) continue;
    why = full ? "it took nothing for a second" : std::strerror(error);
    break;
  }
  ::close(fd);
  return sent == message.size() ? std::string() : why;
}

std::string SystemLogAnswers(const std::filesystem::path& socket_path) {
  Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  bool stream = false;
  std::string why;
  int fd = Connect(socket_path, deadline, stream, why);
  if (fd >= 0) ::close(fd);
  return why;
}

}  // namespace keldo
