#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/console/console_wire.h"
#include "platform/unique_fd.h"

namespace keldo {

/// Why `ConsoleClient::Connect` found no node.
enum class ConnectFailure {
  kNone,
  kNobodyListens,  // a socket file nobody listens on (left by a node that was killed)
  kOtherUser,      // the listener is another user's process
  kOther,          // no such file, or it cannot be reached
};

/// The viewer's end of a node's console socket: what `keldo-admin attach` reads the node's
/// screen from and sends the sysop's keys to.
class ConsoleClient {
 public:
  /// nullptr with the reason in `why` (no node there, not allowed).  Only a listener of this
  /// process's own effective user is accepted (SO_PEERCRED), root's included: the node serves
  /// only its own user anyway, so a listener of another user can only be an impostor that took
  /// the name in a directory its group may write.
  ///
  /// `request` is what the connection is for, sent first: the viewer's place, or one status
  /// message or an eject (`AskNode` waits for the answer).  `failure`, when given, tells why
  /// there is no connection.
  static std::unique_ptr<ConsoleClient> Connect(const std::filesystem::path& path, std::string* why,
                                                ConsoleRequest request = ConsoleRequest::kViewer,
                                                ConnectFailure* failure = nullptr);

  /// Readable when the node has sent something or closed the socket.
  int fd() const { return fd_.get(); }
  /// Reads what has arrived, without waiting; false once the node has closed the socket (or
  /// sent what is not a message).
  bool Receive();
  /// The next whole message received.
  std::optional<ConsoleMessage> Next() { return reader_.Next(); }
  /// Sends one key; false when the node is gone.
  bool SendKey(const LocalKey& key);
  /// Sends a request (a viewer's eject); false when the node is gone.
  bool SendRequest(ConsoleRequest request);

 private:
  struct Made {};

 public:
  ConsoleClient(Made, UniqueFd fd) : fd_(std::move(fd)) {}

 private:
  bool SendBytes(const std::string& bytes);

  UniqueFd fd_;
  ConsoleMessageReader reader_;
};

/// What a node's console socket answered to one request.
struct NodeAnswer {
  enum class Kind {
    kNoNode,    // no socket file, or it cannot be reached
    kStale,     // a socket file nobody listens on
    kRefused,   // the listener is not of this user (`why` says whose it is)
    kSilent,    // connected, but no answer came in time: not a node
    kAnswered,  // `message` is the node's answer (a status or a notice)
  };
  Kind kind = Kind::kNoNode;
  ConsoleMessage message;
  std::string why;
};

/// Connects to the console socket at `path`, sends `request` and waits up to `timeout_ms` for
/// the node's one answer.
NodeAnswer AskNode(const std::filesystem::path& path, ConsoleRequest request, int timeout_ms);

}  // namespace keldo
