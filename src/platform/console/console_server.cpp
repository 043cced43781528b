#include "platform/console/console_server.h"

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
// Connections that have not said what they are, at most; the oldest makes room for a new one.
constexpr size_t kMaxNewcomers = 8;

bool AddressOf(const std::filesystem::path& path, struct sockaddr_un* address) {
  const std::string& name = path.native();
  if (name.empty() || name.size() >= sizeof address->sun_path) return false;
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, name.c_str(), name.size() + 1);
  return true;
}

UniqueFd NewSocket() {
  return UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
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

// Who listens on a socket file.  Connecting is refused when nobody does.  A listener's user
// is the one the kernel took at its listen() (SO_PEERCRED); one that cannot be asked (its queue
// full, or the file not open to this user) counts as alive, and the file's owner stands in.
struct Listener {
  bool alive = false;
  uid_t uid = 0;
  pid_t pid = 0;  // 0 when not known
};

Listener ListenerOn(const struct sockaddr_un& address, uid_t file_owner) {
  UniqueFd probe_socket = NewSocket();
  const int probe = probe_socket.get();
  if (probe < 0) return {true, ::geteuid(), 0};  // cannot tell: keep the file
  int result = ::connect(probe, reinterpret_cast<const struct sockaddr*>(&address), sizeof address);
  Listener listener{true, file_owner, 0};
  if (result != 0 && (errno == ECONNREFUSED || errno == ENOENT)) {
    listener.alive = false;
  } else if (result == 0) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(probe, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0) {
      listener.uid = peer.uid;
      listener.pid = peer.pid;
    }
  }
  return listener;
}

std::string HolderText(const Listener& listener) {
  if (listener.pid <= 0) return "a socket file of uid " + std::to_string(listener.uid);
  return "a process of uid " + std::to_string(listener.uid) + " (pid " +
         std::to_string(listener.pid) + ")";
}

bool PeerIsOwnUser(int fd) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return peer.uid == ::geteuid();
}

// A short best-effort message to a connection, which is closed then.
void SendAndClose(UniqueFd fd, const std::string& bytes) {
  (void)::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

std::filesystem::path ConsoleSocketName(int node) {
  return "keldo-" + std::to_string(node) + ".sock";
}

std::unique_ptr<ConsoleServer> ConsoleServer::Listen(
    const std::filesystem::path& path, std::string* why,
    std::chrono::steady_clock::duration stuck_limit, std::string* taken_over) {
  struct sockaddr_un address;
  if (!AddressOf(path, &address)) {
    *why = path.string() + ": the name is too long for a socket";
    return nullptr;
  }
  UniqueFd socket = NewSocket();
  const int fd = socket.get();
  if (fd < 0) {
    *why = std::string("socket: ") + std::strerror(errno);
    return nullptr;
  }
  std::string foreign;  // what held the name, when it was another user's listener
  auto fail = [&](const std::string& reason) {
    *why = path.string() + ": " + reason;
    if (!foreign.empty() && taken_over != nullptr) *taken_over = *why;
    return nullptr;
  };
  if (!BindOwnerOnly(fd, address)) {
    if (errno != EADDRINUSE) return fail(std::strerror(errno));
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
      return fail("exists and is not a socket; left alone");
    }
    Listener listener = ListenerOn(address, info.st_uid);
    if (listener.alive && listener.uid == ::geteuid()) {
      return fail("another node offers its console there");
    }
    if (listener.alive) {
      // Another user's process: no console of this node's user can be there, and attach
      // refuses it, so the name is of no use to the sysop as it stands.  Anyone who may write
      // the directory can bind it first (the group, in a shared game directory): take it back.
      foreign = HolderText(listener);
    }
    // Else left by a node that crashed: nobody answers on it.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      if (foreign.empty()) return fail(std::strerror(errno));
      return fail("held by " + foreign + ", not this node's user, and it cannot be removed (" +
                  std::strerror(errno) + "); this node offers no console");
    }
    if (!BindOwnerOnly(fd, address)) {
      if (foreign.empty()) return fail(std::strerror(errno));
      return fail("held by " + foreign + ", not this node's user; removed, but taken again (" +
                  std::strerror(errno) + "); this node offers no console");
    }
  }
  // The umask leaves the file 0600 at most; a default ACL of the directory may take from that,
  // and then the mode is set to the owner's alone before anyone may connect (before listen()).
  struct stat made {};
  if (::stat(path.c_str(), &made) != 0 ||
      ((made.st_mode & 07777) != 0600 && ::chmod(path.c_str(), 0600) != 0) ||
      ::listen(fd, kBacklog) != 0) {
    std::string reason = std::strerror(errno);
    ::unlink(path.c_str());
    return fail(reason);
  }
  if (!foreign.empty() && taken_over != nullptr) {
    *taken_over = path.string() + ": was held by " + foreign +
                  ", not this node's user; removed it and offers the console there";
  }
  return std::make_unique<ConsoleServer>(Made{}, std::move(socket), path, made.st_dev, made.st_ino,
                                         stuck_limit);
}

ConsoleServer::ConsoleServer(Made, UniqueFd listen, std::filesystem::path path, dev_t device,
                             ino_t inode, std::chrono::steady_clock::duration stuck_limit)
    : listen_(std::move(listen)),
      path_(std::move(path)),
      device_(device),
      inode_(inode),
      stuck_limit_(stuck_limit) {
  group_.Add(listen_.get());
}

ConsoleServer::~ConsoleServer() {
  DropViewer();
  for (Newcomer& newcomer : newcomers_) group_.Remove(newcomer.fd.get());
  newcomers_.clear();
  group_.Remove(listen_.get());
  listen_.Close();
  // Another node may have taken the name over since (after deciding this one was gone): its
  // file is not ours to remove.
  struct stat info {};
  if (::lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_) {
    ::unlink(path_.c_str());
  }
}

void ConsoleServer::Accept() {
  for (;;) {
    UniqueFd fd(::accept4(listen_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd.valid()) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // EAGAIN: nobody else waiting
    }
    if (!PeerIsOwnUser(fd.get())) {
      SendAndClose(std::move(fd), EncodeNotice("Only the node's own user may attach."));
      continue;
    }
    if (newcomers_.size() >= kMaxNewcomers) {
      group_.Remove(newcomers_.front().fd.get());
      newcomers_.erase(newcomers_.begin());
    }
    const int added = fd.get();
    newcomers_.push_back(
        Newcomer{std::move(fd), ConsoleKeyReader{}, std::chrono::steady_clock::now()});
    group_.Add(added);
  }
}

void ConsoleServer::ReadNewcomers() {
  const auto now = std::chrono::steady_clock::now();
  for (size_t i = 0; i < newcomers_.size();) {
    Newcomer& newcomer = newcomers_[i];
    bool open = true;
    char buffer[256];
    for (int reads = 0; reads < 4; ++reads) {
      ssize_t n = ::recv(newcomer.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n <= 0) {
        open = false;
        break;
      }
      newcomer.input.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    }
    bool done = Answer(newcomer);
    if (!done && (!open || now - newcomer.since > stuck_limit_)) {
      group_.Remove(newcomer.fd.get());
      done = true;  // closed as it leaves the list
    }
    if (done) {
      newcomers_.erase(newcomers_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

bool ConsoleServer::Answer(Newcomer& newcomer) {
  std::optional<LocalKey> key = newcomer.input.Next();
  std::optional<ConsoleRequest> request = newcomer.input.TakeRequest();
  if (!request && !key) return false;
  if (request == ConsoleRequest::kStatus) {
    ConsoleStatus status = status_;
    status.viewer = has_viewer();
    group_.Remove(newcomer.fd.get());
    SendAndClose(std::move(newcomer.fd), EncodeStatus(status));
    return true;
  }
  if (request == ConsoleRequest::kEject) {
    eject_requested_ = true;
    group_.Remove(newcomer.fd.get());
    SendAndClose(std::move(newcomer.fd), EncodeNotice("The caller is ejected."));
    return true;
  }
  // A viewer: one that says so, or one that sends a key first.
  if (key && keys_.size() < kMaxQueuedKeys) keys_.push_back(*key);
  TakeViewer(newcomer);
  return true;
}

void ConsoleServer::TakeViewer(Newcomer& newcomer) {
  // A viewer that has gone meanwhile makes room for the new one rather than refusing it.
  if (has_viewer()) ReadViewer();
  if (has_viewer()) {
    group_.Remove(newcomer.fd.get());
    SendAndClose(std::move(newcomer.fd), EncodeNotice("This node already has a viewer attached."));
    return;
  }
  viewer_ = std::move(newcomer.fd);  // already in the poll group
  keys_in_ = std::move(newcomer.input);
  sent_.reset();
  pending_.clear();
  TakeViewerInput();
}

void ConsoleServer::ReadViewer() {
  // A bounded amount per call: a viewer that sends more is read on the next pass, and the key
  // wait stays responsive to the caller.
  char buffer[4096];
  for (int reads = 0; reads < 4 && has_viewer(); ++reads) {
    ssize_t n = ::recv(viewer_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      DropViewer();
      break;
    }
    keys_in_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    TakeViewerInput();
  }
}

void ConsoleServer::TakeViewerInput() {
  while (std::optional<LocalKey> key = keys_in_.Next()) {
    if (keys_.size() < kMaxQueuedKeys) keys_.push_back(*key);
  }
  while (std::optional<ConsoleRequest> request = keys_in_.TakeRequest()) {
    if (request == ConsoleRequest::kEject) eject_requested_ = true;
  }
}

void ConsoleServer::DropViewer() {
  if (!has_viewer()) return;
  group_.Remove(viewer_.get());
  viewer_.Close();
  keys_in_ = ConsoleKeyReader{};
  sent_.reset();
  pending_.clear();
}

std::optional<LocalKey> ConsoleServer::PollKey() {
  Accept();
  ReadNewcomers();
  if (has_viewer()) ReadViewer();
  if (keys_.empty()) return std::nullopt;
  LocalKey key = keys_.front();
  keys_.pop_front();
  return key;
}

bool ConsoleServer::Flush() {
  while (!pending_.empty()) {
    ssize_t n =
        ::send(viewer_.get(), pending_.data(), pending_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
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
