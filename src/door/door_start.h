#pragma once

#include <string_view>

namespace keldo {

class Door;

/// Sets up the door for the caller: reads the configuration file, decides between a local
/// session and a caller's line, opens the line, prepares the local screen.  Ends the module when
/// the configuration or the line cannot be set up.
void DoorStart(Door& door, std::string_view config_name);

/// The door's exit step: waits for the caller's output to leave, closes the line, gives the
/// local screen back.
void DoorStop(Door& door);

}  // namespace keldo
