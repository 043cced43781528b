/*
 * Walks the player file in index order under one lock, handing the visitor each record in a single
 * buffer that the next read overwrites, so a visitor must copy what it keeps.
 */
#include "data/player_scan.h"

#include <algorithm>
#include <string>

#include "base/module_end.h"
#include "door/door.h"
#include "lock/file_lock.h"
#include "platform/files.h"

namespace keldo {

void ScanPlayers(Door& door, std::string_view file_name, int first, const PlayerVisitor& visit) {
  constexpr int64_t kRecordSize = static_cast<int64_t>(PlayerRecord::kSize);
  FileLock lock = LockFile(door, file_name, true);
  File file = OpenChecked(door, lock, file_name, OpenMode::kRead, "pf");
  int64_t size = file.Size();
  if (size < 0) RunTimeError(100, std::string(file_name) + ": its size could not be read");
  // The division drops a short last record: 1000 bytes give 2 records, the 94 bytes left over
  // ignored.
  int count = static_cast<int>(std::min<int64_t>(size / kRecordSize, kMaxPlayers));
  PlayerRecord record;
  for (int index = std::max(first, 0); index < count; ++index) {
    if (file.ReadAt(index * kRecordSize, record.bytes()) != kRecordSize) {
      RunTimeError(
          100, std::string(file_name) + " record " + std::to_string(index) + " could not be read");
    }
    if (!visit(index, record)) break;
  }
}

}  // namespace keldo
