#pragma once

#include <memory>
#include <optional>

#include "platform/hangup_signals.h"
#include "platform/platform.h"
#include "platform/real_clock.h"
#include "platform/system_sysop_log.h"
#include "platform/unique_fd.h"

namespace keldo {

class ConsoleSlot;

/// The machine the module runs on: the system clock, the terminal it was started in (or no
/// screen at all), the current directory as the data directory, the real links.  When the
/// caller turns out to be on standard input/output, the local console moves to the process's
/// own terminal (/dev/tty) when that is another one, else it runs without a screen.  SIGHUP and
/// SIGTERM are blocked for the whole run and collected on one signalfd, which the caller's line
/// and the key wait both look at, so a local session ends the normal way on them too; SIGPIPE,
/// SIGINT and SIGQUIT are blocked from then on and never end the process.  The console socket
/// (`keldo-admin attach`) is made at the node's first key wait after OfferConsole, once the
/// caller's first screen has gone out.
class RealPlatform : public Platform {
 public:
  RealPlatform();
  ~RealPlatform() override;

  Clock& clock() override { return clock_; }
  LocalConsole& console() override;
  const DataDir& data_dir() const override { return data_dir_; }
  std::optional<std::string> GetEnv(const char* name) const override;
  std::unique_ptr<Link> OpenLink(const LinkSettings& settings) override;
  /// Noted here, the socket made at the next AboutToWait.  When another user's process held the
  /// socket's name, the node takes it back if it can (ConsoleServer::Listen) and says on the
  /// local screen what it found and did.
  void OfferConsole(int node) override { console_node_ = node; }
  bool NodeRunning(int node) override;
  int hangup_fd() const override { return hangup_signals_ ? hangup_signals_->fd() : -1; }
  bool HangupSignalled() override { return hangup_signals_ && hangup_signals_->Raised(); }
  SysopLog* sysop_log() override { return &sysop_log_; }
  void AboutToWait() override;

 private:
  // Listens on the console socket of the node OfferConsole named, once.
  void ListenForViewers();

  // First, so the signals are watched before anything else starts and given back last.
  std::shared_ptr<HangupSignals> hangup_signals_;
  RealClock clock_;
  UniqueFd own_tty_;  // /dev/tty while the console shows on it
  std::unique_ptr<ConsoleSlot> console_;
  DataDir data_dir_;
  std::optional<int> console_node_;  // offered, the socket not made yet
  SystemSysopLog sysop_log_{data_dir_.path()};
};

}  // namespace keldo
