/*
 * Passes a player on to another module by writing the chosen list entry's number to a per-player
 * file under its lock and then ending this module; players whose rank stays here pass through
 * untouched.
 */
#include "game/hand_off.h"

#include <string>

#include "base/game_files.h"
#include "base/module_end.h"
#include "base/text.h"
#include "data/game_tables.h"
#include "door/door.h"
#include "game/visit.h"
#include "lock/file_lock.h"

namespace keldo {

void HandOffToBlack(Visit& visit, int entry) {
  if (DeepAlleyFor(visit.Record.Get(player::Rank)) != DeepAlley::kOtherModule) return;
  Door& door = visit.door;
  std::string name = NameFor(game_file::kHandOff, visit.CurrentPlayer);
  // A hand-off file left from before is simply replaced, so its absence is no error.
  FileLock lock = LockFile(door, name, false);
  File file = OpenChecked(door, lock, name, OpenMode::kFresh, "data");
  // Close is checked too, because buffered bytes may fail only then. The file is closed before its
  // lock is released.
  if (!file.Write(NumTextPlain(entry) + "\r\n") || !file.Close()) {
    RunTimeError(101, name + " could not be written");
  }
  lock.Unlock();
  EndModule(0, "handed off to module-list entry " + NumTextPlain(entry) + " (" +
                   visit.Modules.ExeName(entry) + ")");
}

void HandOffOnB(Visit& visit) {
  for (int entry = 0; entry < ModuleList::kEntries; ++entry) {
    if (visit.Modules.ExeName(entry) == kFightModuleExe) HandOffToBlack(visit, entry);
  }
}

}  // namespace keldo
