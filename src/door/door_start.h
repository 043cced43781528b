#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "door/door_config.h"

namespace keldo {

class Door;
struct DoorSetup;

/// Sets up the door for the caller with what start-up fixed: keeps `setup` for the run, reads
/// the configuration file it names, decides between a local session and a caller's line, opens
/// the line, prepares the local screen and starts the session's clock.  Ends the module when the
/// configuration or the line cannot be set up.
void DoorStart(Door& door, const DoorSetup& setup);

/// DoorStart's first step: reads `config_name`, or ddplus.ctl when it cannot be opened, into the
/// door's configuration (and the local screen's colour display).  A missing file ends the
/// module with run-time error 103, a value outside its list (DoorConfigError) with
/// the invalid-parameter message and exit code 0 (the lines before it applied).
/// With `text`, that is the file's text, read just before.
void ReadDoorConfig(Door& door, std::string_view config_name,
                    std::optional<std::string> text = std::nullopt);

/// The configuration ReadDoorConfig would read, for start-up's steps before DoorStart (ENROL,
/// NEWDAY): nothing is shown, nothing of the door changes, and a file that cannot be read or
/// holds an invalid value gives nullopt (DoorStart then ends the module as it always has).
/// `text` (optional) receives the text read, for DoorSetup::ConfigText.
std::optional<DoorConfig> PeekDoorConfig(Door& door, std::string_view config_name,
                                         std::optional<std::string>* text = nullptr);

/// The limits start-up checks only once the line is open and the exit procedure is installed:
/// the node number the status line names and the minutes the caller is allowed.
void SetSessionLimits(Door& door, uint8_t node_number, int16_t time_allowed);

/// The same limits without the recording's file, which waits for SetSessionLimits: for what the
/// caller answers before his visit has a player (a sign-up), under the time and inactivity
/// limits all the same.
void SetTimeLimits(Door& door, uint8_t node_number, int16_t time_allowed);

/// The door's exit step: waits for the caller's output to leave, closes the line, gives the
/// local screen back.
void DoorStop(Door& door);

}  // namespace keldo
