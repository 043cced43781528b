#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/player_record.h"

namespace keldo {

class Visit;

/// The ATM's view of the player file, read at every ATM visit.  The tables are indexed by the
/// record's index in the file, which is also the account number the ATM shows and the recipient
/// of its messages: the PlayerNo stored in a record is not used, so a record whose PlayerNo is
/// wrong (150 or more, or not its index) still lands in its own slot.
struct AccountTables {
  int AccountCount = 0;  // records read, at most kMaxPlayers
  std::array<uint16_t, kMaxPlayers> AccountPins{};
  std::array<int32_t, kMaxPlayers> AccountBalances{};
};

/// LoadAccounts: the player's own record is written first and read back after the scan, so the
/// tables see his present PIN and balance.
AccountTables LoadAccounts(Visit& visit);

/// The most a break-in may take: (draw + percent) x balance / 100, the fraction dropped, computed
/// in 64 bits and kept within 0..2,147,483,647 (a negative balance gives 0).
int32_t StealLimitOf(int64_t percent, int32_t balance);

/// The marker file of an account money has been taken from: "SATM." + the account number.
std::string AtmMarkerName(int account);

/// MarkAccount: creates the account's marker under its lock, exclusively.  False when the marker
/// exists already (another node has just withdrawn from the account): the withdrawal must then
/// be refused.  A marker that cannot be created ends the module with exit code 11 ("Data").
bool MarkAccount(Visit& visit, int account);

}  // namespace keldo
