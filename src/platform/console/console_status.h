#pragma once

#include <string>

namespace keldo {

/// What a running node tells `keldo-admin nodes` about itself.  The door fills it in from the
/// game (through DoorUser) and its own time check; the platform serves it and adds whether a
/// viewer is attached.  Texts are code page 437 bytes, as the door shows them.
struct ConsoleStatus {
  int node = -1;
  int player = -1;    // the player's number, -1 before the record is read
  std::string alias;  // without colour codes
  std::string where;  // where in the alley the caller is ("menu", "ATM", ...)
  int time_left = 0;  // minutes
  int idle_minutes = 0;
  bool viewer = false;  // a viewer is attached (set by the server)
  bool operator==(const ConsoleStatus&) const = default;
};

}  // namespace keldo
