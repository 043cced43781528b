/*
 * Makes a link of the process's standard input and output. Terminal lines are taken and made raw
 * before the link exists, then move into it, and Release restores them.
 */
#include "platform/stdio_link.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <optional>

#include "platform/tty_line.h"

namespace keldo {
namespace {

class StdioLink : public FdLink {
 public:
  StdioLink(const Ends& ends, std::optional<TtyLine> in_line, std::optional<TtyLine> out_line,
            bool modem_lines)
      : FdLink(ends),
        in_line_(std::move(in_line)),
        out_line_(std::move(out_line)),
        modem_lines_(modem_lines) {}

 protected:
  bool LineCarrier() override {
    // Without usable modem lines the carrier counts as present; with them, a query that fails
    // counts as carrier lost.
    if (!modem_lines_) return true;
    return DataCarrierDetect(STDIN_FILENO).value_or(false);
  }
  void LinePurge() override {
    if (in_line_) ::tcflush(STDIN_FILENO, TCIFLUSH);
    // One terminal on both ends leaves out_line_ empty, so in_line_ alone must also flush the
    // output.
    if (out_line_ || in_line_) ::tcflush(STDOUT_FILENO, TCOFLUSH);
  }
  void Release() override {
    if (in_line_) in_line_->Restore();
    if (out_line_) out_line_->Restore();
  }

 private:
  // Destroyed with the link, so a link that is never closed (XFOSSIL) still gives the terminal
  // back.
  std::optional<TtyLine> in_line_;
  std::optional<TtyLine> out_line_;
  bool modem_lines_;
};

}  // namespace

std::unique_ptr<FdLink> OpenStdioLink(int32_t lock_baud) {
  struct stat in {};
  struct stat out {};
  if (::fstat(STDIN_FILENO, &in) != 0 || ::fstat(STDOUT_FILENO, &out) != 0) return nullptr;
  std::optional<TtyLine> in_line = TtyLine::Take(STDIN_FILENO);
  // The same device number means both ends are one terminal, which is then taken and restored
  // once, through in_line.
  bool same_terminal = in_line && S_ISCHR(out.st_mode) && in.st_rdev == out.st_rdev;
  std::optional<TtyLine> out_line = same_terminal ? std::nullopt : TtyLine::Take(STDOUT_FILENO);
  if (in_line && !in_line->MakeRaw(lock_baud, /*modem=*/false)) return nullptr;
  if (out_line && !out_line->MakeRaw(lock_baud, /*modem=*/false)) return nullptr;
  // The carrier query must answer here first, or LineCarrier would report a line without that
  // signal as hung up.
  bool modem_lines =
      in_line && in_line->FoundModemControl() && DataCarrierDetect(STDIN_FILENO).has_value();
  FdLink::Ends ends{STDIN_FILENO, STDOUT_FILENO, S_ISSOCK(in.st_mode), S_ISSOCK(out.st_mode),
                    /*owned=*/false};
  return std::make_unique<StdioLink>(ends, std::move(in_line), std::move(out_line), modem_lines);
}

}  // namespace keldo
