#include "messages/inbox.h"

#include <optional>
#include <string>

#include "base/module_end.h"
#include "base/text.h"
#include "door/door.h"
#include "door/file_lock.h"
#include "game/visit.h"
#include "messages/message_effects.h"
#include "messages/message_file.h"
#include "messages/message_reader.h"
#include "messages/message_window.h"

namespace keldo {
namespace {

// DoorBusy for as long as the delivery runs, on every way out of it.
class Busy {
 public:
  explicit Busy(Door& door) : door_(door) { door_.DoorBusy = 1; }
  ~Busy() { door_.DoorBusy = 0; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  Door& door_;
};

struct Taken {
  MessageRead read;
  bool more = false;  // the file still holds messages after this one
};

// Takes the first message out of the player's message file.  The file's lock is held from the
// read until the file has been replaced or deleted.  The rest is written to TempM.<n> and renamed
// over the message file in one step, so the messages after the first exist under one name or
// the other whenever the program stops.
Taken TakeFirstMessage(Door& door, int player) {
  const std::string name = MessageFileName(player);
  const std::string temp = "TempM." + NumTextPlain(player);
  FileLock lock = LockFile(door, name, true);
  File file = OpenChecked(door, lock, name, OpenMode::kRead, "Data");
  std::optional<std::string> bytes = file.ReadAll();
  if (!bytes) RunTimeError(100);
  file.Close();

  Taken taken;
  taken.read = ReadFirstMessage(*bytes);
  if (taken.read.End >= bytes->size()) {
    // The last message (or a file that ends in its first header): the file is done with.  It
    // must go, or the same message would be delivered again at every visit.
    if (!door.files.Remove(name)) RunTimeError(5);
    return taken;
  }
  FileLock temp_lock = LockFile(door, temp, false);
  File copy = OpenChecked(door, temp_lock, temp, OpenMode::kCreate, "Data");
  std::string_view rest = std::string_view(*bytes).substr(taken.read.End);
  if (!copy.Write(rest) || !copy.Close()) {
    door.files.Remove(temp);
    RunTimeError(101);
  }
  if (!door.files.Rename(temp, name)) {
    door.files.Remove(temp);
    RunTimeError(5);
  }
  temp_lock.Unlock();
  lock.Unlock();
  taken.more = true;
  return taken;
}

}  // namespace

void CheckInbox(Visit& visit) {
  Door& door = visit.door;
  Busy busy(door);
  MessageWindow window;
  for (;;) {
    if (!door.files.Exists(MessageFileName(visit.CurrentPlayer))) return;
    // The record changes only once the message is out of the file: a removal that fails stops
    // the program with the message still waiting and nothing of it saved.
    Taken taken = TakeFirstMessage(door, visit.CurrentPlayer);
    MessageRead& read = taken.read;
    if (read.HeaderCut) return;
    Message& message = read.message;
    bool applied = read.Malformed || ApplyMessage(message, visit.Record);
    if (!applied) return;  // a sabotage that did not take effect: the rest waits
    if (!read.Garbled && !read.Malformed) ShowMessage(visit, message, taken.more, window);
    if (!taken.more) return;
    ClearMessageArea(door);
  }
}

}  // namespace keldo
