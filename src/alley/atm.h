#pragma once

namespace keldo {

class Visit;

/// The ATM ('A'): the player's own account, or a break-in with another player's PIN.
void Atm(Visit& visit);

}  // namespace keldo
