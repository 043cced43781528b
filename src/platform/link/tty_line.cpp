#include "platform/link/tty_line.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace keldo {
namespace {

// Sets terminal modes with SIGTTOU held back: a door the BBS started outside the terminal's
// foreground group would otherwise be stopped by its own tcsetattr, for good.
int SetMode(int fd, const termios& mode) {
  sigset_t ttou;
  sigset_t old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::pthread_sigmask(SIG_BLOCK, &ttou, &old);
  int result = ::tcsetattr(fd, TCSANOW, &mode);
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return result;
}

}  // namespace

std::optional<TtyLine> TtyLine::Take(int fd) {
  // tcgetattr fails (ENOTTY) where isatty would say no: one call for both.
  termios found{};
  if (::tcgetattr(fd, &found) != 0) return std::nullopt;
  return std::optional<TtyLine>(std::in_place, Made{}, fd, found);
}

bool MakeRawLine(int fd, const termios& found, int32_t speed, bool modem) {
  termios mode = found;
  ::cfmakeraw(&mode);
  mode.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
  mode.c_cflag |= CS8 | CREAD;
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (modem) {
    mode.c_cflag |= CRTSCTS | HUPCL;
    mode.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
  }
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  if (speed > 0) {
    if (std::optional<speed_t> constant = SpeedConstant(speed)) {
      ::cfsetispeed(&mode, *constant);
      ::cfsetospeed(&mode, *constant);
    }
  }
  return SetMode(fd, mode) == 0;
}

void TtyLine::Restore() {
  if (restored_) return;
  // Now: the output has been drained (within bounds) already, and a line held up by flow
  // control must not hang the end.
  SetMode(fd_, found_);
  restored_ = true;
}

std::optional<speed_t> SpeedConstant(int32_t bps) {
  static constexpr struct {
    int32_t bps;
    speed_t constant;
  } kSpeeds[] = {
      {300, B300},         {600, B600},         {1200, B1200},       {2400, B2400},
      {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
      {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},
      {500000, B500000},   {576000, B576000},   {921600, B921600},   {1000000, B1000000},
      {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
  };
  for (const auto& entry : kSpeeds) {
    if (entry.bps == bps) return entry.constant;
  }
  return std::nullopt;
}

std::optional<bool> DataCarrierDetect(int fd) {
  int lines = 0;
  if (::ioctl(fd, TIOCMGET, &lines) != 0) return std::nullopt;
  return (lines & TIOCM_CD) != 0;
}

}  // namespace keldo
