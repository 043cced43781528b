#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace keldo {

class DoorUser;

/// The caller's line as a drop file names it.  It takes the place of the seventh parameter and
/// of the configuration's COMPORT and SOCKET; the configuration still chooses the driver of a
/// serial line (FOSSIL, XFOSSIL, DIGI, COMDEVICE, LOCKBAUD), and FOSSIL or XFOSSIL puts any
/// caller's line on standard input/output (a BBS that runs its doors on a pseudo-terminal while
/// its drop file names its own socket).
struct DropLine {
  enum class Kind {
    kLocal,    // no line named: the caller on standard input/output, or with the
               // configuration's COMPORT 0 a local session
    kComPort,  // serial port `Port` (1 = COM1), as DOOR.SYS names it
    kTtyFd,    // a serial line on the inherited descriptor `Port` (door32.sys comm type 1)
    kSocket,   // the inherited socket descriptor `Port`, carrying telnet (door32.sys type 2)
  };
  Kind LineKind = Kind::kLocal;
  int Port = 0;  // any descriptor number: the seventh parameter's byte does not limit it
};

/// What start-up fixes once, before the door starts: start-up builds it from the command line and
/// hands it to DoorStart, which keeps it unchanged for the rest of the run.
struct DoorSetup {
  std::string ConfigName;  // the door configuration file, read by DoorStart
  /// The configuration's text when start-up has just read it (PeekDoorConfig): DoorStart takes
  /// it instead of reading the file a second time.
  std::optional<std::string> ConfigText;
  uint8_t ComPort = 0;          // the seventh parameter; the configuration's COMPORT overrides it
  uint8_t GraphicsMode = 0;     // 3 is colour ANSI
  bool ForceLocal = false;      // the test flag "1"
  bool NavigationKeys = false;  // InputWord ends on the navigation keys
  /// The line from a drop file; none in the seven-parameter start.
  std::optional<DropLine> Line;
  /// TELNET and UTF8 for this run, from the command line or the environment; none: as the drop
  /// file's line and the configuration file say.
  std::optional<bool> Telnet;
  std::optional<bool> Utf8;
  // The status line on the local screen.
  std::string Title;
  std::string TimeoutMarker;  // empty: a time-out says nothing
  /// The game this door runs, for the names and money it shows and the keys chosen.
  DoorUser* User = nullptr;
};

}  // namespace keldo
