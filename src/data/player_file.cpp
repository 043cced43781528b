/*
 * Reads and writes single player records, found at byte index * kRecordSize. Both directions lock
 * and open the file, then check that the whole record lies inside it, so a write here replaces a
 * record and does not append one. The read makes one pass, while the write runs in a WithOwnLock
 * callback that returns false when the lock was lost.
 */
#include "data/player_file.h"

#include <string>

#include "base/game_files.h"
#include "base/module_end.h"
#include "door/door.h"
#include "lock/file_lock.h"

namespace keldo {
namespace {

constexpr int64_t kRecordSize = static_cast<int64_t>(PlayerRecord::kSize);
static_assert(PlayerRecord::kSize == game_file::kPlayers.least &&
              PlayerRecord::kSize == game_file::kTestPlayers.least);

// The record's end must not pass the file's end: with 1035-byte records, index 7 needs 8280 bytes,
// and 8279 are refused. The index is widened before the addition so that the sum cannot overflow
// an int.
bool InFile(const File& file, int index) {
  return index >= 0 && (static_cast<int64_t>(index) + 1) * kRecordSize <= file.Size();
}

// "ZELTOR.DAT record 7 (bytes 7245..8279) is past the end".
std::string RecordCause(std::string_view file_name, int index, std::string_view what) {
  int64_t first = static_cast<int64_t>(index) * kRecordSize;
  return std::string(file_name) + " record " + std::to_string(index) + " (bytes " +
         std::to_string(first) + ".." + std::to_string(first + kRecordSize - 1) + ") " +
         std::string(what);
}

}  // namespace

void ReadPlayerRecord(Door& door, std::string_view file_name, int index, PlayerRecord& record) {
  FileLock lock = LockFile(door, file_name, true);
  File file = OpenChecked(door, lock, file_name, OpenMode::kReadWrite, "pf");
  if (!InFile(file, index)) RunTimeError(100, RecordCause(file_name, index, "is past the end"));
  // A local takes the bytes, so the caller's record is assigned only after a complete read.
  PlayerRecord read;
  if (file.ReadAt(index * kRecordSize, read.bytes()) != kRecordSize) {
    RunTimeError(100, RecordCause(file_name, index, "could not be read"));
  }
  record = read;
}

void WritePlayerRecord(Door& door, std::string_view file_name, int index,
                       const PlayerRecord& record) {
  WithOwnLock(door, file_name, true, [&](const FileLock& lock) {
    File file = OpenChecked(door, lock, file_name, OpenMode::kReadWrite, "pf");
    if (!InFile(file, index)) RunTimeError(100, RecordCause(file_name, index, "is past the end"));
    if (lock.Lost()) return false;
    if (!file.WriteAt(index * kRecordSize, record.bytes())) {
      RunTimeError(101, RecordCause(file_name, index, "could not be written"));
    }
    // A failed close is treated like a failed write, so true is returned only after both
    // succeeded.
    if (!file.Close()) RunTimeError(101, std::string(file_name) + " could not be closed");
    return true;
  });
}

}  // namespace keldo
