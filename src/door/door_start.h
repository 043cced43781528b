#pragma once

#include <cstdint>

namespace keldo {

class Door;
struct DoorSetup;

/// Sets up the door for the caller with what start-up fixed: keeps `setup` for the run, reads
/// the configuration file it names, decides between a local session and a caller's line, opens
/// the line, prepares the local screen and starts the session's clock.  Ends the module when the
/// configuration or the line cannot be set up.
void DoorStart(Door& door, const DoorSetup& setup);

/// The limits start-up checks only once the line is open and the exit procedure is installed:
/// the node number the status line names and the minutes the caller is allowed.
void SetSessionLimits(Door& door, uint8_t node_number, int16_t time_allowed);

/// The door's exit step: waits for the caller's output to leave, closes the line, gives the
/// local screen back.
void DoorStop(Door& door);

}  // namespace keldo
