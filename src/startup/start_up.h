#pragma once

namespace keldo {

class Visit;
struct StartOptions;

/// Start-up: checks that the module was called as the alley, loads the player, starts the door,
/// shows the alley and runs the command loop.  Returns when the player quits.  With a drop file
/// (`options.DropFile`) the seven parameters come from it and the player is the record named
/// like the caller; a caller without a record, or a player another node has in the alley, is
/// told so and the module ends with 0.
void StartUp(Visit& visit, const StartOptions& options);

}  // namespace keldo
