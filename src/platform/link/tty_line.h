#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>

namespace keldo {

/// Raw 8N1 on terminal `fd`, starting from `found`: no echo, no translation, no flow control by
/// characters.  `speed` in bits per second, 0 (or a speed the system does not know) keeps the
/// present one; `modem` adds RTS/CTS, hang-up on the last close and the modem lines' control.
/// False when the terminal refused.
bool MakeRawLine(int fd, const termios& found, int32_t speed, bool modem);

/// A terminal's settings as the link found them, given back by `Restore` or on destruction.  It
/// borrows the descriptor (the link owns it) and stays where it was taken, so the settings are
/// given back once, by the one that took them.
class TtyLine {
 public:
  /// Saves the settings of terminal `fd`; nothing when `fd` is no terminal.
  static std::optional<TtyLine> Take(int fd);
  ~TtyLine() { Restore(); }
  TtyLine(const TtyLine&) = delete;
  TtyLine& operator=(const TtyLine&) = delete;

  /// The session's raw mode (see MakeRawLine) on top of the found settings.
  bool MakeRaw(int32_t speed, bool modem) { return MakeRawLine(fd_, found_, speed, modem); }
  /// Puts the found settings back (after the output has left).  Once.
  void Restore();
  /// Whether the found settings let the modem lines count (CLOCAL off).
  bool FoundModemControl() const { return (found_.c_cflag & CLOCAL) == 0; }

 private:
  struct Made {};  // only Take makes one

 public:
  TtyLine(Made, int fd, const termios& found) : fd_(fd), found_(found) {}

 private:
  int fd_;
  termios found_;
  bool restored_ = false;
};

/// The termios constant for a line speed, when the system has one for it.
std::optional<speed_t> SpeedConstant(int32_t bps);

/// The carrier as the modem's DCD line shows it; nothing when the line has no modem lines (a
/// pseudo-terminal answers ENOTTY).
std::optional<bool> DataCarrierDetect(int fd);

}  // namespace keldo
