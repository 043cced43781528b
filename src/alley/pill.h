#pragma once

namespace keldo {

class Visit;

/// Pop A Pill ('P'): a pusher sells a pill for Rank x $10 that gives 0 or 5..20 % health.  Health
/// above the game's MaxHealth is an overdose: health drops to 1 and the player must leave the
/// alley at once, the pill unpaid and the day's pill not used up.  Writes from row 17 and clears
/// what it wrote (except after an overdose, when the alley ends).
void PopPill(Visit& visit);

}  // namespace keldo
