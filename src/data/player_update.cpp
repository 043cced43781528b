#include "data/player_update.h"

#include <utility>
#include <vector>

#include "base/module_end.h"
#include "door/door.h"
#include "lock/file_lock.h"

namespace keldo {

int UpdatePlayers(Door& door, std::string_view file_name, std::optional<int> only,
                  const std::function<bool(int index, PlayerRecord& record)>& change) {
  constexpr auto kSize = static_cast<int64_t>(PlayerRecord::kSize);
  int written = 0;
  WithOwnLock(door, file_name, false, [&](const FileLock& lock) {
    File file = OpenChecked(door, lock, file_name, OpenMode::kReadWrite, "pf");
    int64_t records = file.Size() / kSize;
    int first = only.value_or(0);
    int64_t last = only ? *only : records - 1;
    if (only && (*only < 0 || *only >= records)) RunTimeError(100);
    // Every change is made before the first write, so that a lock lost meanwhile leaves the
    // file as it was and the whole update is made again from what is in it then.
    std::vector<std::pair<int64_t, PlayerRecord>> changed;
    for (int64_t index = first; index <= last; ++index) {
      PlayerRecord record;
      if (file.ReadAt(index * kSize, record.bytes()) != kSize) RunTimeError(100);
      if (change(static_cast<int>(index), record)) changed.emplace_back(index, record);
    }
    if (lock.Lost()) return false;
    for (const auto& [index, record] : changed) {
      if (!file.WriteAt(index * kSize, record.bytes())) RunTimeError(101);
    }
    if (!file.Close()) RunTimeError(101);
    written = static_cast<int>(changed.size());
    return true;
  });
  return written;
}

}  // namespace keldo
