#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/player_match.h"
#include "door/door_setup.h"

namespace keldo {

class Door;

/// What a BBS's drop file tells the door about its caller.  Two formats are read, told apart by
/// their first line, not by the file's name:
///
/// door32.sys (one value a line): 1 comm type (0 local, 1 serial, 2 telnet on a socket), 2 the
/// comm or socket descriptor, 3 baud rate, 4 BBS name, 5 user number, 6 real name, 7 handle,
/// 8 security level, 9 minutes left, 10 emulation (0 ASCII; 1 ANSI, 2 Avatar, 3 RIP, 4 maximum
/// all count as ANSI), 11 node.
///
/// DOOR.SYS: 1 "COM<n>:" (COM0: local), 4 node, 10 full name, 18 seconds left, 19 minutes left,
/// 20 "GR" (ANSI), "NG" or "7E" (none), 36 handle (52-line form only).  Other lines are not used.
///
/// Lines end in CR LF or LF; blanks (and a DOS end-of-file byte) at a line's end are dropped.
/// Lines after the last one used are ignored, and lines missing at the end (or left empty) read
/// as: no name, node 1, 60 minutes, ANSI.  A time line that holds no whole number reads as a
/// missing one; any other number line that is not a whole number reads as 0.
struct DropFile {
  enum class Format { kDoor32, kDoorSys };
  Format FileFormat = Format::kDoor32;
  DropLine Line;
  int Node = 1;
  int Minutes = 60;  // kept within -32768..32767
  bool Ansi = true;
  CallerNames Caller;
};

/// The drop file in `text`; nullopt when it is neither format.
std::optional<DropFile> ParseDropFile(std::string_view text);

/// Reads the drop file at `path`: the file itself, or when `path` is a directory, door32.sys or
/// DOOR.SYS in it (either name in any case), the newer of the two when both are there.  Only a
/// regular file of at most 64 KiB is read, never through a symbolic link.  A file that cannot be
/// read (missing, a link, a FIFO, a device, too large) and two equally new files end the module
/// with run-time error 103; one in neither format, or naming a node outside 0..255, with 201;
/// each with its message, which says what stands there, on the local screen.
DropFile ReadDropFile(Door& door, const std::string& path);

}  // namespace keldo
