#include "platform/console_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace keldo {
namespace {

constexpr size_t kMaxQueuedKeys = 256;
constexpr int kBacklog = 4;

bool AddressOf(const std::filesystem::path& path, struct sockaddr_un* address) {
  const std::string& name = path.native();
  if (name.empty() || name.size() >= sizeof address->sun_path) return false;
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, name.c_str(), name.size() + 1);
  return true;
}

int NewSocket() {
  return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// Binds with a umask that leaves the file to its owner alone, so there is no moment in which
// another user could connect.
bool BindOwnerOnly(int fd, const struct sockaddr_un& address) {
  mode_t old_mask = ::umask(0177);
  int result = ::bind(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address);
  int saved = errno;
  ::umask(old_mask);
  errno = saved;
  return result == 0;
}

// Whether a process listens on the socket file: connecting is refused when none does.  A
// listener with its queue full still counts as alive.
bool SomeoneListens(const struct sockaddr_un& address) {
  int probe = NewSocket();
  if (probe < 0) return true;  // cannot tell: keep the file
  int result = ::connect(probe, reinterpret_cast<const struct sockaddr*>(&address), sizeof address);
  bool refused = result != 0 && (errno == ECONNREFUSED || errno == ENOENT);
  ::close(probe);
  return !refused;
}

bool PeerIsOwnUser(int fd) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return peer.uid == ::geteuid();
}

// A short best-effort message to a connection about to be closed.
void SendAndClose(int fd, const std::string& bytes) {
  (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::close(fd);
}

}  // namespace

std::filesystem::path ConsoleSocketName(int node) {
  return "keldo-" + std::to_string(node) + ".sock";
}

std::unique_ptr<ConsoleServer> ConsoleServer::Listen(
    const std::filesystem::path& path, std::string* why,
    std::chrono::steady_clock::duration stuck_limit) {
  struct sockaddr_un address;
  if (!AddressOf(path, &address)) {
    *why = path.string() + ": the name is too long for a socket";
    return nullptr;
  }
  int fd = NewSocket();
  if (fd < 0) {
    *why = std::string("socket: ") + std::strerror(errno);
    return nullptr;
  }
  auto fail = [&](const std::string& reason) {
    *why = path.string() + ": " + reason;
    ::close(fd);
    return nullptr;
  };
  if (!BindOwnerOnly(fd, address)) {
    if (errno != EADDRINUSE) return fail(std::strerror(errno));
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
      return fail("exists and is not a socket; left alone");
    }
    if (SomeoneListens(address)) return fail("another node offers its console there");
    // Left by a node that crashed: nobody answers on it.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fail(std::strerror(errno));
    if (!BindOwnerOnly(fd, address)) return fail(std::strerror(errno));
  }
  struct stat made {};
  if (::chmod(path.c_str(), 0600) != 0 || ::stat(path.c_str(), &made) != 0 ||
      ::listen(fd, kBacklog) != 0) {
    std::string reason = std::strerror(errno);
    ::unlink(path.c_str());
    return fail(reason);
  }
  return std::make_unique<ConsoleServer>(Made{}, fd, path, made.st_dev, made.st_ino, stuck_limit);
}

ConsoleServer::ConsoleServer(Made, int listen_fd, std::filesystem::path path, dev_t device,
                             ino_t inode, std::chrono::steady_clock::duration stuck_limit)
    : listen_fd_(listen_fd),
      path_(std::move(path)),
      device_(device),
      inode_(inode),
      stuck_limit_(stuck_limit) {
  group_.Add(listen_fd_);
}

ConsoleServer::~ConsoleServer() {
  DropViewer();
  group_.Remove(listen_fd_);
  ::close(listen_fd_);
  // Another node may have taken the name over since (after deciding this one was gone): its
  // file is not ours to remove.
  struct stat info {};
  if (::lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_) {
    ::unlink(path_.c_str());
  }
}

void ConsoleServer::Accept() {
  for (;;) {
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // EAGAIN: nobody else waiting
    }
    // A viewer that has gone meanwhile makes room for the new one rather than refusing it.
    if (has_viewer()) ReadViewer();
    if (!PeerIsOwnUser(fd)) {
      SendAndClose(fd, EncodeNotice("Only the node's own user may attach."));
    } else if (has_viewer()) {
      SendAndClose(fd, EncodeNotice("This node already has a viewer attached."));
    } else {
      viewer_fd_ = fd;
      group_.Add(viewer_fd_);
      sent_.reset();
      pending_.clear();
    }
  }
}

void ConsoleServer::ReadViewer() {
  // A bounded amount per call: a viewer that sends more is read on the next pass, and the key
  // wait stays responsive to the caller.
  char buffer[4096];
  for (int reads = 0; reads < 4 && has_viewer(); ++reads) {
    ssize_t n = ::recv(viewer_fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      DropViewer();
      break;
    }
    keys_in_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    while (std::optional<LocalKey> key = keys_in_.Next()) {
      if (keys_.size() < kMaxQueuedKeys) keys_.push_back(*key);
    }
  }
}

void ConsoleServer::DropViewer() {
  if (!has_viewer()) return;
  group_.Remove(viewer_fd_);
  ::close(viewer_fd_);
  viewer_fd_ = -1;
  keys_in_ = ConsoleKeyReader{};
  sent_.reset();
  pending_.clear();
}

std::optional<LocalKey> ConsoleServer::PollKey() {
  Accept();
  if (has_viewer()) ReadViewer();
  if (keys_.empty()) return std::nullopt;
  LocalKey key = keys_.front();
  keys_.pop_front();
  return key;
}

bool ConsoleServer::Flush() {
  while (!pending_.empty()) {
    ssize_t n = ::send(viewer_fd_, pending_.data(), pending_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    if (n <= 0) {
      DropViewer();
      return false;
    }
    pending_.erase(0, static_cast<size_t>(n));
    stuck_since_ = std::chrono::steady_clock::now();
  }
  return true;
}

void ConsoleServer::Publish(const ScreenModel& screen) {
  if (!has_viewer()) return;
  if (!pending_.empty() && !Flush()) {
    if (has_viewer() && std::chrono::steady_clock::now() - stuck_since_ > stuck_limit_) {
      DropViewer();
    }
    return;
  }
  if (sent_ && *sent_ == screen) return;
  pending_ = EncodeFrame(screen);
  sent_ = screen;
  stuck_since_ = std::chrono::steady_clock::now();
  Flush();
}

}  // namespace keldo
