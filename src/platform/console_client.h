#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/console_wire.h"

namespace keldo {

/// The viewer's end of a node's console socket: what `keldo-admin attach` reads the node's
/// screen from and sends the sysop's keys to.
class ConsoleClient {
 public:
  /// nullptr with the reason in `why` (no node there, not allowed).  Only a listener of this
  /// process's own effective user is accepted (SO_PEERCRED), root's included: the node serves
  /// only its own user anyway, so a listener of another user can only be an impostor that took
  /// the name in a directory its group may write.
  static std::unique_ptr<ConsoleClient> Connect(const std::filesystem::path& path,
                                                std::string* why);
  ~ConsoleClient();
  ConsoleClient(const ConsoleClient&) = delete;
  ConsoleClient& operator=(const ConsoleClient&) = delete;

  /// Readable when the node has sent something or closed the socket.
  int fd() const { return fd_; }
  /// Reads what has arrived, without waiting; false once the node has closed the socket (or
  /// sent what is not a message).
  bool Receive();
  /// The next whole message received.
  std::optional<ConsoleMessage> Next() { return reader_.Next(); }
  /// Sends one key; false when the node is gone.
  bool SendKey(const LocalKey& key);

 private:
  struct Made {};

 public:
  ConsoleClient(Made, int fd) : fd_(fd) {}

 private:
  int fd_;
  ConsoleMessageReader reader_;
};

}  // namespace keldo
