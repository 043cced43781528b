#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keldo {

/// What the door configuration file (ddplus.ctl format) sets, with the values it starts with.
struct DoorConfig {
  struct Port {
    uint16_t base;
    uint8_t irq;
  };

  std::string SysopFirst = "The";
  std::string SysopLast = "Sysop";
  std::string BbsName = "A Keldo BBS";
  uint8_t BbsType = 1;  // LOCAL; every type is accepted and none selects a drop file
  bool StatusOn = true;
  bool Digi = false;
  bool Fossil = false;
  bool FossilReady = false;  // XFOSSIL: set up by the BBS, left as found
  int32_t LockBaud = 0;
  std::string ComDevice;  // COMDEVICE: the tty device of the default driver and DIGI
  bool Socket = false;    // SOCKET: the port number is an inherited socket descriptor
  bool Telnet = false;    // TELNET ON: the link speaks telnet
  bool Utf8 = false;      // UTF8 ON: the caller's terminal takes UTF-8, not code page 437
  // CLEARHOME ON: a clear screen also puts the caller's cursor home, as BBS terminals do by
  // themselves and xterm-style ones do not (always so with UTF8 ON).
  bool ClearHome = false;
  // LOCALSCREEN ON: with a caller on the line, the terminal the module was started from shows
  // the sysop's screen and takes the sysop's keys.  Off, nothing tells it from a terminal the
  // caller sees too (a BBS's pty), so only `keldo-admin attach` shows the node.
  bool LocalScreen = false;
  // REALNAMES ON: a drop-file caller whose handle is no player's alias plays the record whose
  // real name is his real name.  Only for a BBS that guarantees its users' real names: on any
  // other, a new user who types a player's real name would play that player.
  bool RealNames = false;
  // LOGFILE: the sysop's log goes to this file (relative to the game directory) instead of the
  // system log; empty: the system log.
  std::string LogFile;
  // A game without the main program: ENROL ON signs up a drop-file caller whom no player
  // matches as a new cop; NEWDAY ON starts a new day (the daily flags cleared) at the first
  // visit after midnight.  Start-up reads both before the player is looked up.
  bool Enrol = false;
  bool NewDay = false;
  std::array<Port, 4> Ports{{{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}};
  uint8_t StatusFore = 7;
  uint8_t StatusBack = 1;
  int16_t MaxTime = 999;
  bool Color1 = false;
  std::string PauseCode = "@PAUSE@";
  std::string BbsDrop;
  // Session recordings: RECORD names the folder (relative to the game directory, or absolute;
  // empty: no recordings), RECORDKEEP the most files it keeps (0: no limit) and RECORDMAX the
  // megabytes they may take together (0: no limit).
  std::string RecordDir;
  int32_t RecordKeep = 100;
  int32_t RecordMax = 0;
  // Settings the door holds outside its configuration, set only when the file gives them:
  // DoorStart takes them over as the port in use and the local screen's colour display.
  std::optional<uint8_t> ComPort;    // COMPORT 0..255: replaces the port start-up was given
  std::optional<bool> ColorDisplay;  // COLOR or MONO, the last one in the file
};

/// The largest configuration file read: a real one takes a few hundred bytes, and a larger one
/// is refused as unreadable rather than read into memory.
inline constexpr size_t kConfigFileLimit = size_t{1} << 20;

/// The value that stopped the reading of a configuration file: a BBSTYPE value outside its list,
/// or a STATUS, TELNET, UTF8, CLEARHOME, LOCALSCREEN, REALNAMES, ENROL or NEWDAY value other
/// than ON or OFF.
enum class DoorConfigError {
  kNone,
  kBbsType,
  kStatus,
  kTelnet,
  kUtf8,
  kClearHome,
  kLocalScreen,
  kRealNames,
  kEnrol,
  kNewDay,
};

/// The keyword whose value `error` is about ("STATUS"); empty for kNone.
std::string_view KeywordOf(DoorConfigError error);

/// What reading a configuration file's bytes gives.  The reader sees only the bytes, so every
/// length and every byte can be tried on it.
struct DoorConfigParse {
  /// The starting values with every line before the invalid one applied (every line when there
  /// is none).
  DoorConfig config;
  DoorConfigError error = DoorConfigError::kNone;
  /// With an error: the number of the line that gave it (from 1) and its text, without its
  /// line end.
  int error_line = 0;
  std::string error_text;
};

/// Reads a configuration file.
///
/// Lines end with LF, a CR before it is dropped; the last line needs no LF.  A line whose first
/// or second byte is ';' is a comment.  The first word is the keyword, in any case; a keyword the
/// module does not know, and words after those a keyword takes, are ignored.  A number outside
/// its setting's range leaves the setting as it was (a word that is no number reads as 0).  The
/// type in effect is LOCAL once every line is read, whatever BBSTYPE gave.
DoorConfigParse ParseDoorConfig(std::string_view bytes);

}  // namespace keldo
