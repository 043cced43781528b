#pragma once

namespace keldo {

class Visit;

/// Take A Payoff ('T'): a nervous suspect offers Rank x $50 to be let go.  Taking it costs
/// 1..2 x Rank esteem; refusing it may still leave the money behind.  Either answer uses up the
/// day's payoff.  Writes under the alley picture from row 17 and clears what it wrote.
void TakePayoff(Visit& visit);

}  // namespace keldo
