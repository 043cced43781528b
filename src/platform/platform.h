#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/link/link.h"
#include "platform/local_console.h"
#include "platform/lock_rule.h"
#include "platform/sysop_log.h"

namespace keldo {

/// Everything the module gets from the machine it runs on.  `main` builds the real one; tests
/// build a scripted one.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual Clock& clock() = 0;
  virtual LocalConsole& console() = 0;
  /// The game's data directory (the current directory for the real module; a test's may carry
  /// a fault plan).
  virtual const DataDir& data_dir() const = 0;
  virtual std::optional<std::string> GetEnv(const char* name) const = 0;
  /// Opens the caller's line; nullptr when it cannot be opened.
  virtual std::unique_ptr<Link> OpenLink(const LinkSettings& settings) = 0;
  /// Offers the local console of node `node` to a viewer elsewhere (`keldo-admin attach`) for
  /// the rest of the run, from the node's next key wait on (AboutToWait): the caller's screen
  /// goes out first.  Where it cannot be offered (a file of the socket's name that is no socket,
  /// say) the node runs on without; what another user's process held there is said on the
  /// local screen.
  virtual void OfferConsole(int /*node*/) {}
  /// True when a node with number `node` runs already: its console socket answers a status
  /// query, from a process of this user.
  virtual bool NodeRunning(int /*node*/) { return false; }
  /// A descriptor that becomes readable once SIGHUP or SIGTERM has arrived, or -1.
  virtual int hangup_fd() const { return -1; }
  /// True once SIGHUP or SIGTERM has arrived (stays true): the visit ends as a dropped carrier
  /// does, whether or not there is a caller's line.
  virtual bool HangupSignalled() { return false; }
  /// Where the line about each visit goes (SysopLog); none for a program that plays no visit.
  virtual SysopLog* sysop_log() { return nullptr; }
  /// Another rule for the shared files' locks than the module's own (see LockRule); only a
  /// test machine has one, to measure what the other rule loses.
  virtual const LockRule* lock_rule() const { return nullptr; }
  /// The node is about to block until the caller (or the sysop) does something, with all it
  /// wrote sent: work that need not come before the caller sees the screen is done here.
  virtual void AboutToWait() {}
};

}  // namespace keldo
