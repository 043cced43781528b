#pragma once

namespace keldo {

class Visit;

/// Start-up: checks that the module was called as the alley, loads the player, starts the door,
/// shows the alley and runs the command loop.  Returns when the player quits.
void StartUp(Visit& visit);

}  // namespace keldo
