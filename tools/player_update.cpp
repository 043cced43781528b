/*
 * Counts the player file's records from its size, taken while the lock is held; a negative size
 * ends in run-time error 100.
 */
#include "player_update.h"

#include "base/game_files.h"
#include "base/module_end.h"
#include "door/door.h"
#include "lock/file_lock.h"

namespace keldo::admin {

int64_t PlayerRecordCount(Door& door) {
  FileLock lock = LockFile(door, game_file::kPlayers.name, true);
  File file = OpenChecked(door, lock, game_file::kPlayers.name, OpenMode::kRead, "pf");
  int64_t size = file.Size();
  if (size < 0) RunTimeError(100);
  return size / static_cast<int64_t>(PlayerRecord::kSize);
}

}  // namespace keldo::admin
