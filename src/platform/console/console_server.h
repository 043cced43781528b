#pragma once

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/console_status.h"
#include "platform/console/console_wire.h"
#include "platform/local_console.h"
#include "platform/poll_group.h"
#include "platform/screen_model.h"
#include "platform/unique_fd.h"

namespace keldo {

/// The name of node `node`'s console socket in the game's data directory: "keldo-<node>.sock".
/// In the data directory, not under $XDG_RUNTIME_DIR: a door started by a BBS daemon often
/// has no runtime directory, and two games on one machine keep their nodes apart.
std::filesystem::path ConsoleSocketName(int node);

/// A node's local console offered on a Unix socket, for one viewer at a time
/// (`keldo-admin attach`): the viewer gets the screen whenever it changes and sends the
/// sysop's keys.
///
/// Who may connect: the socket file is the owner's only (mode 0600, made so before anyone can
/// connect) and every connection's peer is checked with SO_PEERCRED, so only processes of the
/// node's own user are served.  A second viewer is told the node already has one and closed;
/// the first keeps the console.  A connection says first what it is (`ConsoleRequest`): a
/// status query gets one status message and is closed, an eject request is noted and closed,
/// and neither takes the viewer's place; until it has said, it waits beside the viewer (one that
/// says nothing for `stuck_limit` is closed).  The node never waits on its viewer: everything is
/// non-blocking, and a viewer that leaves a frame unread for longer than a limit (or
/// hangs up, or sends garbage) is dropped, never the caller.
class ConsoleServer {
 public:
  static constexpr std::chrono::seconds kStuckLimit{5};

  /// Listens on `path`.  A socket file there that nobody answers on is left by a node that
  /// crashed and is replaced; one that a process of this user answers on belongs to a running
  /// node (the same node number twice) and is kept.  One that a process of another user answers
  /// on is removed and replaced too: it cannot be this node's console, and a viewer of this
  /// user refuses it; what was found and done then goes to `taken_over` (when given), also when
  /// the file cannot be removed and there is no console.  nullptr with the reason in `why` when
  /// there is no console to offer.  `stuck_limit` is how long a viewer may leave a frame unread.
  static std::unique_ptr<ConsoleServer> Listen(
      const std::filesystem::path& path, std::string* why,
      std::chrono::steady_clock::duration stuck_limit = kStuckLimit,
      std::string* taken_over = nullptr);
  ~ConsoleServer();
  ConsoleServer(const ConsoleServer&) = delete;
  ConsoleServer& operator=(const ConsoleServer&) = delete;

  /// Readable when a viewer connects, sends keys or goes away, or a watched descriptor is.
  int input_fd() const { return group_.fd(); }
  /// Makes input_fd() readable while `fd` is too (the local terminal's, say), so the key wait
  /// watches both through one descriptor; Unwatch before `fd` is closed.
  void Watch(int fd) { group_.Add(fd); }
  void Unwatch(int fd) { group_.Remove(fd); }
  bool has_viewer() const { return viewer_.valid(); }

  /// Takes new connections and the viewer's bytes; the viewer's next key, if any.
  std::optional<LocalKey> PollKey();
  /// Sends `screen` to the viewer when it differs from what the viewer has.
  void Publish(const ScreenModel& screen);
  /// What a status query is answered with from now on (`viewer` is the server's own).
  void SetStatus(const ConsoleStatus& status) { status_ = status; }
  /// True once an eject request has come, from the viewer or a connection of its own.
  bool eject_requested() const { return eject_requested_; }

 private:
  struct Made {};

 public:
  ConsoleServer(Made, UniqueFd listen, std::filesystem::path path, dev_t device, ino_t inode,
                std::chrono::steady_clock::duration stuck_limit);

 private:
  // A connection that has not said yet what it is.
  struct Newcomer {
    UniqueFd fd;
    ConsoleKeyReader input;
    std::chrono::steady_clock::time_point since;
  };

  void Accept();
  // Reads what the newcomers sent and acts on it.
  void ReadNewcomers();
  // Does what `newcomer` asked; false when it stays a newcomer.
  bool Answer(Newcomer& newcomer);
  void TakeViewer(Newcomer& newcomer);
  void ReadViewer();
  // The keys and requests the viewer's reader holds.
  void TakeViewerInput();
  void DropViewer();
  bool Flush();

  UniqueFd listen_;
  std::filesystem::path path_;
  dev_t device_;  // the socket file this server made, so that only it is removed
  ino_t inode_;
  std::chrono::steady_clock::duration stuck_limit_;
  PollGroup group_;
  UniqueFd viewer_;
  ConsoleKeyReader keys_in_;
  std::deque<LocalKey> keys_;
  std::optional<ScreenModel> sent_;  // what the viewer has, once a frame has gone out whole
  std::string pending_;              // the rest of a frame the socket did not take yet
  std::chrono::steady_clock::time_point stuck_since_;
  std::vector<Newcomer> newcomers_;
  ConsoleStatus status_;
  bool eject_requested_ = false;
};

}  // namespace keldo
