#pragma once

#include "fight/fight_state.h"

namespace keldo {

class Visit;

/// One exchange of the fight, each step on the fight state and the player's record.

/// RollDamage: draws both sides' blows into Damage, the player's on every perp first, then
/// every perp's on the player, perp by perp.
///
/// The player: a miss on Random(6) = 0.  Bare hands (Weapon 10), or a rank above Weapon + 2,
/// hit for (Random(5) + 3) x HitFactor; otherwise (Random(7) + 3) x (Weapon + 2 - Rank) x
/// HitFactor + PerpCount, and Random(7) more with Weapon 0 at rank 1.  So only a rank-1 player
/// (HitFactor 1) does real damage; any other rank hits for 0, or for PerpCount when his weapon
/// is good enough for his rank.
///
/// A perp: a miss on Random(4) = 0.  Else x = Random(Rank x 10) + 6, at least Rank x 4 + 4;
/// d = (2 x (x / (Gear + 1)) - Random(2)) / PerpCount, with Gear 10 (the T-shirt) taken as 0;
/// then Random(10) more (two perps) above rank 1, or half of d at rank 1 and below.
void RollDamage(Visit& visit, FightState& fight);

/// PerpsStrike: the standing perps' blows on the player.  A blow that would leave him below 2 %
/// ends the visit instead: he loses his weapon, keeps his health and crawls away (LeaveAlley),
/// and no later perp strikes.
void PerpsStrike(Visit& visit, FightState& fight);

/// PlayerStrikes: the player's blows on the standing perps.  A blow leaving a perp 0 or less
/// kills him, one leaving 1..10 arrests him; either way he is down.  Sets FightOver when every
/// perp is down.
void PlayerStrikes(Visit& visit, FightState& fight);

}  // namespace keldo
