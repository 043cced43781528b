#include "platform/link/stdio_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/link/tty_line.h"

namespace keldo {
namespace {

// The other end's terminal, when it is one of its own.
std::optional<TtyLine> TakeOutLine(int out_fd, bool one_terminal) {
  if (one_terminal) return std::nullopt;
  return TtyLine::Take(out_fd);
}

class StdioLink : public FdLink {
 public:
  // Takes the settings of the ends that are terminals (the same terminal once).
  StdioLink(const Ends& ends, bool one_terminal)
      : FdLink(ends),
        in_fd_(ends.in_fd),
        out_fd_(ends.out_fd),
        in_line_(TtyLine::Take(ends.in_fd)),
        out_line_(TakeOutLine(ends.out_fd, one_terminal)) {}

  // The session's raw mode on the terminals, at `lock_baud` (0: as found); false when a
  // terminal refused it.
  bool MakeRaw(int32_t lock_baud) {
    bool made_raw = (!in_line_ || in_line_->MakeRaw(lock_baud, /*modem=*/false)) &&
                    (!out_line_ || out_line_->MakeRaw(lock_baud, /*modem=*/false));
    modem_lines_ =
        in_line_ && in_line_->FoundModemControl() && DataCarrierDetect(in_fd_).has_value();
    return made_raw;
  }

 protected:
  bool LineCarrier() override {
    if (!modem_lines_) return true;
    return DataCarrierDetect(in_fd_).value_or(false);
  }
  void LinePurge() override {
    if (in_line_) ::tcflush(in_fd_, in_fd_ == out_fd_ ? TCIOFLUSH : TCIFLUSH);
    if (out_line_) ::tcflush(out_fd_, TCOFLUSH);
  }
  void Release() override {
    if (in_line_) in_line_->Restore();
    if (out_line_) out_line_->Restore();
  }

 private:
  int in_fd_;
  int out_fd_;
  // Destroyed with the link, so a link that is never closed (XFOSSIL) still gives the terminal
  // back.
  std::optional<TtyLine> in_line_;
  std::optional<TtyLine> out_line_;
  bool modem_lines_ = false;
};

// A descriptor of the link's own on the terminal or pipe behind `fd`, not blocking: a caller
// who stops reading cannot then hold a write (SIGTERM is blocked meanwhile), and the
// descriptors shared with the BBS keep their flags.  -1 when it cannot be had.
int OwnDescriptor(int fd, const struct stat& status, int mode) {
  if (!S_ISCHR(status.st_mode) && !S_ISFIFO(status.st_mode)) return -1;
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  return ::open(path.c_str(), mode | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

std::unique_ptr<FdLink> OpenStdioLink(int32_t lock_baud) {
  struct stat in {};
  struct stat out {};
  if (::fstat(STDIN_FILENO, &in) != 0 || ::fstat(STDOUT_FILENO, &out) != 0) return nullptr;
  bool one_terminal = ::isatty(STDIN_FILENO) && S_ISCHR(out.st_mode) && in.st_rdev == out.st_rdev;

  FdLink::Ends ends{STDIN_FILENO,          STDOUT_FILENO, S_ISSOCK(in.st_mode),
                    S_ISSOCK(out.st_mode), false,         false};
  if (one_terminal) {
    int own = OwnDescriptor(STDIN_FILENO, in, O_RDWR);
    if (own >= 0) ends = {own, own, false, false, true, true};
  } else {
    int own_in = ends.in_socket ? -1 : OwnDescriptor(STDIN_FILENO, in, O_RDONLY);
    int own_out = ends.out_socket ? -1 : OwnDescriptor(STDOUT_FILENO, out, O_WRONLY);
    if (own_in >= 0) {
      ends.in_fd = own_in;
      ends.in_owned = true;
    }
    if (own_out >= 0) {
      ends.out_fd = own_out;
      ends.out_owned = true;
    }
  }

  auto link = std::make_unique<StdioLink>(ends, one_terminal);
  if (!link->MakeRaw(lock_baud)) return nullptr;  // the link's end gives back what it took
  return link;
}

}  // namespace keldo
