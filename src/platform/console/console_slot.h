#pragma once

#include <memory>

#include "platform/console/console_server.h"
#include "platform/console/console_status.h"
#include "platform/local_console.h"

namespace keldo {

/// The console the door holds for the whole run.  Its screen model is the truth; the console
/// that shows it (a terminal, or none) gets a copy before each drawing, so it can be replaced
/// mid-run without the door noticing.  With a `ConsoleServer` the same screen goes to an
/// attached viewer too, and the viewer's keys come in after the local terminal's; the server's
/// descriptor then stands for the terminal's as well.
class ConsoleSlot : public LocalConsole {
 public:
  explicit ConsoleSlot(std::unique_ptr<LocalConsole> shown);
  ~ConsoleSlot() override;

  ScreenModel& screen() override { return screen_; }
  std::optional<LocalKey> PollKey() override;
  /// With a server, one descriptor for both the terminal and the socket.
  int input_fd() const override;
  void Present() override;
  /// Gives the terminal back and stops offering the console.
  void Close() override;
  /// Shown on a terminal, or a viewer is attached.
  bool Watched() const override;
  void SetStatus(const ConsoleStatus& status) override;
  bool EjectRequested() const override;

  /// Shows the model on `shown` from now on; the old console gives its terminal back (it took
  /// it over only if it had drawn something).
  void Replace(std::unique_ptr<LocalConsole> shown);
  /// Offers the console through `server` from now on, with the status set last.
  void Offer(std::unique_ptr<ConsoleServer> server);

 private:
  ScreenModel screen_;
  std::unique_ptr<LocalConsole> shown_;
  std::unique_ptr<ConsoleServer> server_;
  ConsoleStatus status_;  // for a server offered later
};

}  // namespace keldo
