/*
 * Supplies the date line and the locked append for a message sent from the command line.
 */
#include "staged_message.h"

#include "door/door.h"
#include "lock/file_lock.h"
#include "messages/message_file.h"
#include "startup/command_line.h"

namespace keldo::admin {

std::string TodayText(Door& door) {
  Date today = door.clock.Today();
  return DateTextOf(today.year, today.month, today.day);
}

void AppendStagedMessage(Door& door, int recipient, std::string_view bytes) {
  const std::string name = MessageFileName(recipient);
  // Declared before the file, the lock is destroyed after it, so it covers the whole append.
  FileLock lock = LockFile(door, name, false);
  File file = OpenChecked(door, lock, name, OpenMode::kAppend, "df");
  AppendWhole(file, bytes);
}

}  // namespace keldo::admin
