#include "alley/atm_accounts.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>

#include "base/game_files.h"
#include "base/text.h"
#include "door/door.h"
#include "game/own_record.h"
#include "game/visit.h"
#include "lock/file_lock.h"

namespace keldo {

AccountTables LoadAccounts(Visit& visit) {
  AccountTables tables;
  ScanBesideOwnRecord(visit, 0, [&](int index, const PlayerRecord& record) {
    auto k = static_cast<size_t>(index);
    tables.AccountPins[k] = record.Get(player::AtmPin);
    tables.AccountBalances[k] = record.Get(player::BankMoney);
    tables.AccountCount = index + 1;
    return true;
  });
  return tables;
}

int32_t StealLimitOf(int64_t percent, int32_t balance) {
  // percent is a 32-bit setting plus a small draw and balance 32 bits: the product fits in 64.
  int64_t limit = percent * balance / 100;
  return static_cast<int32_t>(std::clamp<int64_t>(limit, 0, std::numeric_limits<int32_t>::max()));
}

std::string AtmMarkerName(int account) {
  return NameFor(game_file::kRobbedAccount, account);
}

bool MarkAccount(Visit& visit, int account) {
  Door& door = visit.door;
  std::string name = AtmMarkerName(account);
  FileLock lock = LockFile(door, name, false);
  // Tested and created under the lock, and created exclusively besides: of two nodes that
  // withdraw from one account at the same time, only the first gets the money.
  if (door.files.Exists(name)) return false;
  std::optional<File> marker;
  errno = 0;
  if (lock.held()) marker = File::Open(door.files, name, OpenMode::kCreateNew);
  int error = errno;
  if (!marker && door.files.Exists(name)) return false;
  if (!marker) CheckOpen(door, false, "Data", OpenFailure(door, lock, name, error));
  marker->Close();
  return true;
}

}  // namespace keldo
