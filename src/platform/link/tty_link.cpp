#include "platform/link/tty_link.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <optional>

#include "platform/link/tty_line.h"
#include "platform/unique_fd.h"

namespace keldo {
namespace {

class TtyLink : public FdLink {
 public:
  TtyLink(int fd, bool modem_lines)
      : FdLink(Ends{fd, fd, false, false, true, true}), fd_(fd), modem_lines_(modem_lines) {}

 protected:
  bool LineCarrier() override {
    if (!modem_lines_) return true;
    std::optional<bool> dcd = DataCarrierDetect(fd_);
    return dcd.value_or(false);
  }
  void LinePurge() override { ::tcflush(fd_, TCIOFLUSH); }
  // The line is not given back as found: closing it with HUPCL set hangs up the modem when this
  // was the last holder of the device.  Output still queued after the drain is stuck (no
  // carrier, flow control held): dropped, or the driver would hold the close for its closing
  // wait (30 seconds by default).
  void Release() override {
    int queued = 0;
    if (::ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0) ::tcflush(fd_, TCOFLUSH);
  }

 private:
  int fd_;
  bool modem_lines_;
};

}  // namespace

std::string SerialDevice(int com_port) {
  return "/dev/ttyS" + std::to_string(com_port - 1);
}

std::unique_ptr<FdLink> OpenTtyLink(const std::string& path, int32_t lock_baud) {
  // Not blocking: a modem line without carrier would otherwise hold the open; not the
  // controlling terminal: the door is not the line's session.
  UniqueFd line(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  const int fd = line.get();
  if (fd < 0) return nullptr;
  termios found{};
  if (!::isatty(fd) || ::tcgetattr(fd, &found) != 0 ||
      !MakeRawLine(fd, found, lock_baud, /*modem=*/true)) {
    return nullptr;
  }
  ::tcflush(fd, TCIFLUSH);
  bool modem_lines = DataCarrierDetect(fd).has_value();
  return std::make_unique<TtyLink>(line.Release(), modem_lines);  // the link owns it now
}

}  // namespace keldo
