#pragma once

namespace keldo {

class Visit;

/// Deep into the alley ('B'): the fight with two thugs.  The command loop has already counted
/// the day's fight; afterwards it ends when LeaveAlley is set and draws the alley again
/// otherwise, so the fight may leave the screen in any state.
///
/// Seam: the fight itself is not built yet; for now the player finds nobody and nothing
/// changes.
void Fight(Visit& visit);

}  // namespace keldo
