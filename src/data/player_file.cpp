#include "data/player_file.h"

#include "base/module_end.h"
#include "door/file_lock.h"

namespace keldo {
namespace {

constexpr int64_t kRecordSize = static_cast<int64_t>(PlayerRecord::kSize);

bool InFile(const File& file, int index) {
  return index >= 0 && (static_cast<int64_t>(index) + 1) * kRecordSize <= file.Size();
}

}  // namespace

void ReadPlayerRecord(Door& door, std::string_view file_name, int index, PlayerRecord& record) {
  FileLock lock = LockFile(door, file_name, true);
  File file = OpenChecked(door, lock, file_name, OpenMode::kReadWrite, "pf");
  if (!InFile(file, index)) RunTimeError(100);
  PlayerRecord read;
  if (file.ReadAt(index * kRecordSize, read.bytes()) != kRecordSize) RunTimeError(100);
  record = read;
}

void WritePlayerRecord(Door& door, std::string_view file_name, int index,
                       const PlayerRecord& record) {
  WithOwnLock(door, file_name, true, [&](const FileLock& lock) {
    File file = OpenChecked(door, lock, file_name, OpenMode::kReadWrite, "pf");
    if (!InFile(file, index)) RunTimeError(100);
    if (lock.Lost()) return false;
    if (!file.WriteAt(index * kRecordSize, record.bytes())) RunTimeError(101);
    if (!file.Close()) RunTimeError(101);
    return true;
  });
}

}  // namespace keldo
