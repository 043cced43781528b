#pragma once

namespace keldo {

class Visit;

/// Sabotage a cop ('S'): some punks will say another cop beat them up.  The player scrolls the
/// list of other players, types part of a name, confirms one of the matching players in file
/// order and buys one of three levels (n x Rank x 100); the victim gets a "SABOTAGE" message
/// worth n hours with the Chief, the player loses some esteem and may not sabotage again until
/// the main game clears SabotagedToday.  A cop with a SABOTAGE.n marker is beyond reproach.
void Sabotage(Visit& visit);

}  // namespace keldo
