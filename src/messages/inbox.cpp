#include "messages/inbox.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "base/game_files.h"
#include "base/module_end.h"
#include "base/text.h"
#include "door/door.h"
#include "door/door_modes.h"
#include "game/own_record.h"
#include "game/visit.h"
#include "lock/file_lock.h"
#include "messages/message_effects.h"
#include "messages/message_file.h"
#include "messages/message_reader.h"
#include "messages/message_window.h"

namespace keldo {
namespace {

// The first message of the player's file, read under the file's lock, which stays held until
// the message has been removed: an append by another node lands before the read or after the
// removal, never in between.
struct Waiting {
  FileLock lock;
  std::string bytes;
  MessageRead read;
};

Waiting ReadWaiting(Door& door, int player) {
  const std::string name = MessageFileName(player);
  Waiting waiting;
  waiting.lock = LockFile(door, name, true);
  File file = OpenChecked(door, waiting.lock, name, OpenMode::kRead, "Data");
  std::optional<std::string> bytes = file.ReadAll(kMessageFileLimit);
  if (!bytes) RunTimeError(100, name + " could not be read");
  file.Close();
  waiting.bytes = std::move(*bytes);
  waiting.read = ReadFirstMessage(waiting.bytes);
  return waiting;
}

enum class Removal { kLast, kMore, kLockLost };

// Takes the first message out of the file and releases its lock; kMore when messages are left
// after it.  The rest is written to TempM.<n> and renamed over the message file in one step, so
// the messages after the first exist under one name or the other whenever the program stops.
// When the file's lock proves lost just before the removal or the rename (another node broke it
// as stale and may have appended since), nothing is committed: kLockLost, the file as it is.
Removal RemoveFirst(Door& door, int player, Waiting& waiting) {
  const std::string name = MessageFileName(player);
  const std::string temp = NameFor(game_file::kMessagesLeft, player);
  if (waiting.read.End >= waiting.bytes.size()) {
    // The last message (or a file that ends in its first header): the file is done with.  It
    // must go, or the same message would be delivered again at every visit.
    if (waiting.lock.Lost()) return Removal::kLockLost;
    if (!door.files.Remove(name)) {
      RunTimeError(5, name + " could not be removed: " + std::strerror(errno));
    }
    waiting.lock.Unlock();
    return Removal::kLast;
  }
  FileLock temp_lock = LockFile(door, temp, false);
  File copy = OpenChecked(door, temp_lock, temp, OpenMode::kFresh, "Data");
  std::string_view rest = std::string_view(waiting.bytes).substr(waiting.read.End);
  if (!copy.Write(rest) || !copy.Close()) {
    std::string cause = temp + " could not be written: " + std::strerror(errno);
    door.files.Remove(temp);
    RunTimeError(101, std::move(cause));
  }
  if (waiting.lock.Lost() || temp_lock.Lost()) {
    door.files.Remove(temp);
    return Removal::kLockLost;
  }
  if (!door.files.Rename(temp, name)) {
    std::string cause = temp + " could not be renamed over " + name + ": " + std::strerror(errno);
    door.files.Remove(temp);
    RunTimeError(5, std::move(cause));
  }
  temp_lock.Unlock();
  waiting.lock.Unlock();
  return Removal::kMore;
}

// Puts the record back as it was before the message (saved again when the message had changed
// it), for a message that stays in the file.
void PutBack(Visit& visit, const PlayerRecord& before) {
  if (visit.Record == before) return;
  visit.Record = before;
  SaveOwnRecord(visit);
}

}  // namespace

void CheckInbox(Visit& visit) {
  Door& door = visit.door;
  ScopedDoorBusy busy(door);
  MessageWindow window;
  for (;;) {
    if (!door.files.Exists(MessageFileName(visit.CurrentPlayer))) return;
    Waiting waiting = ReadWaiting(door, visit.CurrentPlayer);
    MessageRead& read = waiting.read;
    Message& message = read.message;
    // The message's effects are saved with the record before the message leaves the file: a node
    // killed in between delivers it once more next time, but never loses it.  A removal that
    // fails puts the record back as it was, so the message, still waiting, is not counted twice.
    const PlayerRecord before = visit.Record;
    bool applied = read.HeaderCut || read.Malformed || ApplyMessage(message, visit.Record);
    if (!(visit.Record == before)) SaveOwnRecord(visit);
    Removal removal = Removal::kLast;
    try {
      removal = RemoveFirst(door, visit.CurrentPlayer, waiting);
    } catch (const ModuleEnd&) {
      try {
        PutBack(visit, before);
      } catch (const ModuleEnd&) {
        // The exit procedure writes the record as it was once more.
      }
      throw;
    }
    if (removal == Removal::kLockLost) {
      // The message is still in the file, which may hold more now: delivered afresh under a
      // new lock.
      waiting.lock.Unlock();
      PutBack(visit, before);
      continue;
    }
    const bool more = removal == Removal::kMore;
    if (read.HeaderCut) return;
    if (!applied) return;  // a sabotage that did not take effect: the rest waits
    if (!read.Garbled && !read.Malformed) ShowMessage(visit, message, more, window);
    if (!more) return;
    ClearMessageArea(door);
  }
}

}  // namespace keldo
