#pragma once

#include <string_view>

#include "platform/files.h"
#include "platform/lock_rule.h"

namespace keldo {

/// What the lock protocol needs of the program that takes a lock: the data directory the files
/// stand in, a wait between two looks at a lock file another node holds, and a line on the local
/// screen for the sysop when a file is missing or cannot be opened.  The door is one (Door), so
/// the door's callers hand their door to LockFile as they always have.
class LockHolder {
 public:
  virtual const DataDir& lock_dir() const = 0;
  /// Waits `ms` milliseconds while another node holds a lock.
  virtual void LockWait(int ms) = 0;
  /// Shows `line` (code page 437, the game's colour codes) on the local screen.
  virtual void SayLocally(std::string_view line) = 0;
  /// A file the module cannot do without is missing and the module ends: the caller, when there
  /// is one, is told that the door ended on an error (never why; SayLocally has the cause).
  virtual void TellCallerOfFault() = 0;
  /// Another rule to take the locks by (a test machine's); null for the module's own.
  virtual const LockRule* lock_rule() const = 0;

 protected:
  ~LockHolder() = default;
};

}  // namespace keldo
