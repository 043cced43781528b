#include "player_update.h"

#include "base/module_end.h"
#include "door/door.h"
#include "door/file_lock.h"

namespace keldo::admin {

int UpdatePlayers(Door& door, std::optional<int> only,
                  const std::function<bool(int index, PlayerRecord& record)>& change) {
  constexpr auto kSize = static_cast<int64_t>(PlayerRecord::kSize);
  FileLock lock = LockFile(door, kPlayerFile, false);
  File file = OpenChecked(door, lock, kPlayerFile, OpenMode::kReadWrite, "pf");
  int64_t records = file.Size() / kSize;
  int first = only.value_or(0);
  int64_t last = only ? *only : records - 1;
  if (only && (*only < 0 || *only >= records)) RunTimeError(100);
  int written = 0;
  for (int64_t index = first; index <= last; ++index) {
    PlayerRecord record;
    if (file.ReadAt(index * kSize, record.bytes()) != kSize) RunTimeError(100);
    if (!change(static_cast<int>(index), record)) continue;
    if (!file.WriteAt(index * kSize, record.bytes())) RunTimeError(101);
    ++written;
  }
  if (!file.Close()) RunTimeError(101);
  return written;
}

int64_t PlayerRecordCount(Door& door) {
  FileLock lock = LockFile(door, kPlayerFile, true);
  File file = OpenChecked(door, lock, kPlayerFile, OpenMode::kRead, "pf");
  int64_t size = file.Size();
  if (size < 0) RunTimeError(100);
  return size / static_cast<int64_t>(PlayerRecord::kSize);
}

}  // namespace keldo::admin
