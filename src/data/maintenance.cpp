#include "data/maintenance.h"

#include <string>

#include "base/game_files.h"
#include "base/module_end.h"
#include "door/door.h"
#include "lock/file_lock.h"

namespace keldo {

Maintenance ReadMaintenance(Door& door) {
  // game_file::kMaintenance, in the spelling the game's code gives it here (its messages show
  // it so); the file on disk is found in any case.
  constexpr std::string_view kFileName = "ZRMaint.Dat";
  static_assert(Maintenance::kSize == game_file::kMaintenance.least);
  Maintenance record;
  if (!door.files.Exists(kFileName)) return record;
  // Its existence has just been seen: the lock's own look would be a second one.  A file gone
  // since fails the open after the lock, as one removed just after any look would.
  FileLock lock = LockFile(door, kFileName, false);
  File file = OpenChecked(door, lock, kFileName, OpenMode::kRead, "tf");
  if (file.ReadAt(0, record.bytes()) != static_cast<int64_t>(Maintenance::kSize)) {
    RunTimeError(100, std::string(kFileName) + " is shorter than its record");
  }
  return record;
}

}  // namespace keldo
