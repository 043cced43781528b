#pragma once

namespace keldo {

class Visit;

/// The alley's main loop: one menu key at a time until the player quits or must leave.
void CommandLoop(Visit& visit);

}  // namespace keldo
