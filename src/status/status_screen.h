#pragma once

namespace keldo {

class Visit;

/// The player's full-screen status panel ('V' in the alley and in the fight): the alias as
/// title, his statistics, the ten pocket slots and, in normal mode when zpa.dat exists, his
/// academy times beside the academy's records.  Empty pocket slots are moved behind the items
/// first (in the record in memory).  Waits for one key; a sysop chat meanwhile draws the bottom
/// rows again.  The caller redraws its own screen afterwards; AnsiLocal is left cleared.
void StatusScreen(Visit& visit);

}  // namespace keldo
