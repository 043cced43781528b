#pragma once

namespace keldo {

class Door;

/// The sysop's split-screen chat with the caller on rows 19..24 of both screens, until a key
/// from either side is ESC.  The caller types in yellow, the sysop in white; a word that would
/// pass column 75 moves to the next row.  DoorBusy is set while it runs, so a second F2 does
/// nothing and the inactivity limit waits.
void Chat(Door& door);

}  // namespace keldo
