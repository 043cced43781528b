#pragma once

#include <cstdint>

namespace keldo {

class Door;

/// The status line, inactivity and time limit, run from the key wait.
void TimeCheck(Door& door);

/// The sysop's function key F1..F10 (`function` 1..10); the key to deliver, or 0.
uint8_t SysopKey(Door& door, int function);

/// The caller is gone: tells the sysop and ends the module.
[[noreturn]] void CarrierLost(Door& door);

/// Gives the processor away for a moment.
void ReleaseTimeSlice(Door& door);

}  // namespace keldo
