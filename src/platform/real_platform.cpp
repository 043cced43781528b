#include "platform/real_platform.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/open_link.h"
#include "platform/terminal_console.h"

namespace keldo {

// The console the door holds for the whole run.  Its screen model is the truth; the console
// that shows it (a terminal, or none) gets a copy before each drawing, so it can be replaced
// mid-run without the door noticing.
class ConsoleSlot : public LocalConsole {
 public:
  explicit ConsoleSlot(std::unique_ptr<LocalConsole> shown) : shown_(std::move(shown)) {}

  ScreenModel& screen() override { return screen_; }
  std::optional<LocalKey> PollKey() override { return shown_->PollKey(); }
  int input_fd() const override { return shown_->input_fd(); }
  void Present() override {
    shown_->screen() = screen_;
    shown_->Present();
  }
  void Close() override { shown_->Close(); }

  /// Shows the model on `shown` from now on; the old console gives its terminal back (it took
  /// it over only if it had drawn something).
  void Replace(std::unique_ptr<LocalConsole> shown) {
    shown_->Close();
    shown_ = std::move(shown);
  }

 private:
  ScreenModel screen_;
  std::unique_ptr<LocalConsole> shown_;
};

namespace {

// Whether `fd` is this process's controlling terminal, the one /dev/tty opens.  (A descriptor
// opened through /dev/tty names /dev/tty itself, so the devices cannot be compared.)
bool IsControllingTerminal(int fd) {
  return ::isatty(fd) && ::tcgetsid(fd) == ::getsid(0);
}

}  // namespace

RealPlatform::RealPlatform() : data_dir_(".") {
  std::unique_ptr<LocalConsole> shown;
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    shown = OpenTerminalConsole(STDIN_FILENO, STDOUT_FILENO);
  }
  if (!shown) shown = std::make_unique<HeadlessConsole>();
  console_ = std::make_unique<ConsoleSlot>(std::move(shown));
}

RealPlatform::~RealPlatform() {
  console_.reset();
  if (own_tty_fd_ >= 0) ::close(own_tty_fd_);
}

LocalConsole& RealPlatform::console() {
  return *console_;
}

std::optional<std::string> RealPlatform::GetEnv(const char* name) const {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::unique_ptr<Link> RealPlatform::OpenLink(const LinkSettings& settings) {
  std::unique_ptr<Link> link = OpenCallerLink(settings);
  if (link && OnStdio(settings.kind) && own_tty_fd_ < 0) {
    // Standard output is the caller's now: the sysop's screen must not be drawn there.  The
    // process's own terminal serves when it is not the caller's line too (a stdio door on a
    // pseudo-terminal usually has that as its controlling terminal).
    std::unique_ptr<LocalConsole> shown;
    if (!IsControllingTerminal(STDIN_FILENO) && !IsControllingTerminal(STDOUT_FILENO)) {
      // Only in its foreground: drawing from the background would stop the door (SIGTTOU).
      int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (tty >= 0 && ::tcgetpgrp(tty) == ::getpgrp()) {
        own_tty_fd_ = tty;
        shown = OpenTerminalConsole(tty, tty);
      } else if (tty >= 0) {
        ::close(tty);
      }
    }
    if (!shown) shown = std::make_unique<HeadlessConsole>();
    console_->Replace(std::move(shown));
  }
  return link;
}

}  // namespace keldo
