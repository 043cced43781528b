#pragma once

#include "fight/fight_state.h"

namespace keldo {

class Visit;

/// FightReward: after every perp is down, hours of experience and self-esteem (two perps: 3..6
/// hours, 2..3 esteem), then the 10-4 prompt.
void FightReward(Visit& visit, const FightState& fight);

/// RunAwayLosses: after calling for backup, one loss of 1 or 2 hours or 1 or 2 esteem points,
/// the first of at most eleven draws the player can pay.  None for a player with neither hours
/// nor esteem whom the main game exempts.
void RunAwayLosses(Visit& visit);

}  // namespace keldo
