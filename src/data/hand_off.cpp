#include "data/hand_off.h"

#include <string>

#include "data/file_lock.h"
#include "door/door.h"
#include "door/text.h"
#include "exit/module_end.h"

namespace keldo {

void HandOffToBlack(Door& door, const PlayerRecord& record, int current_player, int entry) {
  uint8_t rank = record.Get(player::Rank);
  if (rank != 2 && rank != 5 && rank != 7 && rank != 9) return;
  std::string name = "loadblak." + NumTextPlain(current_player);
  // A hand-off file left from before is simply replaced, so its absence is no error.
  FileLock lock = LockFile(door, name, false);
  File file = OpenChecked(door, lock, name, OpenMode::kCreate, "data");
  if (!file.Write(NumTextPlain(entry) + "\r\n") || !file.Close()) RunTimeError(101);
  lock.Unlock();
  EndModule(0);
}

}  // namespace keldo
