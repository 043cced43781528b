#pragma once

#include "data/player_record.h"

namespace keldo {

class Door;

/// HandOffToBlack: for a player of rank 2, 5, 7 or 9, writes "loadblak." + player number with
/// the module-list entry `entry` (a line of its own) and ends the module with exit code 0, so the
/// main game starts that module next.  Other ranks: nothing happens.
void HandOffToBlack(Door& door, const PlayerRecord& record, int current_player, int entry);

}  // namespace keldo
