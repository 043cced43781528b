/*
 * Connects to a node's Unix socket, checks that the listener runs as the same effective user, and
 * sends the request before handing the connection out. From then on the caller polls fd(), lets
 * Receive move arrived bytes into the message reader and takes whole messages with Next. Keys and
 * requests go out through one blocking send loop. AskNode runs the same sequence for a single
 * answer and turns a failed connection into a kind of answer.
 */
#include "platform/console/console_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace keldo {

std::unique_ptr<ConsoleClient> ConsoleClient::Connect(const std::filesystem::path& path,
                                                      std::string* why, ConsoleRequest request,
                                                      ConnectFailure* failure) {
  ConnectFailure ignored;
  if (failure == nullptr) failure = &ignored;
  *failure = ConnectFailure::kOther;
  const std::string& name = path.native();
  struct sockaddr_un address {};
  // `>=` leaves room for the terminating NUL copied below: with Linux's 108-byte sun_path, the
  // longest name is 107 bytes.
  if (name.empty() || name.size() >= sizeof address.sun_path) {
    *why = path.string() + ": the name is too long for a socket";
    return nullptr;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  UniqueFd owned(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  int fd = owned.get();
  if (!owned.valid()) {
    *why = std::string("socket: ") + std::strerror(errno);
    return nullptr;
  }
  if (::connect(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address) != 0) {
    // Kept before Close, which may change errno.
    int error = errno;
    owned.Close();
    if (error == ECONNREFUSED) *failure = ConnectFailure::kNobodyListens;
    if (error == ENOENT || error == ECONNREFUSED) {
      *why = "no running node offers its console at " + path.string();
    } else {
      *why = path.string() + ": " + std::strerror(error);
    }
    return nullptr;
  }
  // Whoever can write the directory can put a socket of that name there before the node
  // starts: only a process of this user is trusted with its screen and keys.  The credentials
  // are the listener's own, taken by the kernel, so a file's owner or mode proves nothing here.
  struct ucred peer {};
  socklen_t size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
    *why =
        path.string() + ": cannot tell who offers it (" + std::strerror(errno) + "); not attaching";
    return nullptr;
  }
  if (peer.uid != ::geteuid()) {
    *failure = ConnectFailure::kOtherUser;
    *why = path.string() + " is offered by a process of uid " + std::to_string(peer.uid) +
           " (pid " + std::to_string(peer.pid) + "), not by your user (uid " +
           std::to_string(::geteuid()) +
           "); not attaching: it is not a node of yours, and it would see every key you type";
    return nullptr;
  }
  *failure = ConnectFailure::kNone;
  auto client = std::make_unique<ConsoleClient>(Made{}, std::move(owned));
  if (!client->SendRequest(request)) {
    *why = path.string() + ": the node closed the connection";
    return nullptr;
  }
  return client;
}

// Reads until the socket is empty. False does not mean that nothing came: bytes fed before the
// close stay in the reader, so call Next after a false too. A malformed message is noticed in Next
// and reported by a later Receive.
bool ConsoleClient::Receive() {
  char buffer[16384];
  for (;;) {
    ssize_t n = ::recv(fd_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return !reader_.broken();
    if (n <= 0) return false;
    reader_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
  }
}

bool ConsoleClient::SendKey(const LocalKey& key) {
  return SendBytes(EncodeKey(key));
}

bool ConsoleClient::SendRequest(ConsoleRequest request) {
  return SendBytes(EncodeRequest(request));
}

// The socket blocks and send may take only part, so the loop goes on from `done`. MSG_NOSIGNAL
// turns a closed peer into an error return instead of a SIGPIPE that would end the process.
bool ConsoleClient::SendBytes(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd_.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

NodeAnswer AskNode(const std::filesystem::path& path, ConsoleRequest request, int timeout_ms) {
  NodeAnswer answer;
  ConnectFailure failure = ConnectFailure::kNone;
  std::unique_ptr<ConsoleClient> client =
      ConsoleClient::Connect(path, &answer.why, request, &failure);
  if (!client) {
    // ENOENT and the other connect errors leave the kind at its default, kNoNode.
    if (failure == ConnectFailure::kNobodyListens) answer.kind = NodeAnswer::Kind::kStale;
    if (failure == ConnectFailure::kOtherUser) answer.kind = NodeAnswer::Kind::kRefused;
    return answer;
  }
  answer.kind = NodeAnswer::Kind::kSilent;
  bool open = true;
  // Counts rounds of at most 50 ms rather than measured time: a `timeout_ms` of 120 allows three
  // rounds (0, 50, 100), up to about 150 ms, and 0 allows none.
  for (int waited = 0; open && waited < timeout_ms; waited += 50) {
    struct pollfd wait {
      client->fd(), POLLIN, 0
    };
    ::poll(&wait, 1, 50);
    open = client->Receive();
    // Looked at even when Receive has just returned false, because the node closes the connection
    // right after its answer.
    if (std::optional<ConsoleMessage> message = client->Next()) {
      answer.kind = NodeAnswer::Kind::kAnswered;
      answer.message = std::move(*message);
      return answer;
    }
  }
  answer.why = path.string() + ": connected, but no node answered";
  return answer;
}

}  // namespace keldo
