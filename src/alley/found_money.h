#pragma once

namespace keldo {

class Visit;

/// The roll of money by the dice table ('$', while the main game has put one there): keeping
/// (60..180) x Rank dollars costs a sixtieth of it in esteem, handing it in earns an hour of
/// work.  Either answer uses up the day's find.  Writes from row 17 and clears what it wrote.
void FindMoney(Visit& visit);

}  // namespace keldo
