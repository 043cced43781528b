#pragma once

#include <cstdint>

namespace keldo {

class Door;

/// The sysop's function key F1..F10 (`function` 1..10) on the local keyboard, which the key wait
/// hands over while the hot-key context allows it (4 < HotKeyContext < 20):
///   F1  the help line on the status row, toggled
///   F2  a chat with the caller (not while DoorBusy); kChatReturnKey is delivered after it
///   F7  five minutes more, F8 five minutes less (TimeAdjust, held within 16 bits)
///   F10 ejects the caller (ends the module with exit code 0)
/// Returns the key to deliver, or 0 for none.
uint8_t SysopKey(Door& door, int function);

/// Draws the help line on the status row, or takes it away again (the status line returns at
/// the next time check).
void ToggleHelpLine(Door& door);

/// Tells the caller the sysop ends the game and ends the module with exit code 0.
[[noreturn]] void Eject(Door& door);

}  // namespace keldo
