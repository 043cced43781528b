#pragma once

#include <cstdint>

namespace keldo {

class Door;
struct TimeOfDay;

/// The time check, run by the key wait at its start and at least once a second while it waits
/// (only with STATUS ON, and only once DoorStart has armed it through TimeWatch): draws the local
/// status line and its clock, and ends the module when the caller has been idle for three
/// minutes or has used up the time allowed.
void TimeCheck(Door& door);

/// Minutes the caller has left: TimeAllowed - whole minutes since the session start +
/// TimeAdjust, held within the 16-bit range.  A session that went past midnight counts on.
int16_t TimeLeft(Door& door);

/// Minutes since the last activity, counted round the clock: midnight neither shortens nor
/// stretches the inactivity limit.
int IdleMinutes(const Door& door, const TimeOfDay& now);

/// The caller is active now: the inactivity limit counts again from this minute.
void NoteActivity(Door& door);

/// The caller is gone: tells the sysop and ends the module.
[[noreturn]] void CarrierLost(Door& door);

/// Gives the processor away for a moment.
void ReleaseTimeSlice(Door& door);

/// How long a wait with no clock shown may sleep: until the inactivity limit or the time limit
/// falls due, and never longer than a minute (so a clock set forward or back is caught up with
/// within one).
int MillisecondsToDeadline(const Door& door, const TimeOfDay& now);

}  // namespace keldo
