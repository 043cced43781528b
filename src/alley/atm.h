#pragma once

namespace keldo {

class Visit;
struct AlleyRun;

/// The ATM ('A'): the player's own account, or a break-in with another player's PIN.
///
/// The player's own PIN moves money between pocket and bank.  Another player's PIN offers that
/// account: the player may take up to StealLimit (a few percent of its balance) or pay money
/// in; the owner learns of it through a "TAMPERED" message that carries the amount (the money
/// reaches his bank when his inbox is processed).  The first withdrawal marks the account with
/// SATM.n, after which breaking-in players can no longer withdraw from it; an account worked
/// once is passed over for the rest of the run (kept in `run`); after more than AtmHackLimit
/// break-ins only the player's own PIN is taken.  The record is written after every completed
/// transaction.
void Atm(Visit& visit, AlleyRun& run);

}  // namespace keldo
