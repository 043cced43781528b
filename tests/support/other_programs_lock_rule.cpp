/*
 * Takes a lock by the lock file's existence alone, waiting while it is there, and releases it by
 * removing the file.
 */
#include "support/other_programs_lock_rule.h"

#include <optional>

#include "lock/file_lock.h"

namespace keldo::testing {

bool OtherProgramsLockRule::Take(const DataDir& dir, const std::string& lock_name,
                                 const std::function<void(int ms)>& wait) const {
  if (dir.Exists(lock_name)) {
    int waits = 0;
    do {
      wait(kLockWaitMs);
      // The count matches once per Take, so a file that exists again afterwards is waited for
      // without another removal.
      if (++waits == kLockWaitsBeforeStale) dir.Remove(lock_name);
    } while (dir.Exists(lock_name));
  }
  if (std::optional<File> file = File::Open(dir, lock_name, OpenMode::kCreate)) file->Close();
  return true;
}

void OtherProgramsLockRule::Release(const DataDir& dir, const std::string& lock_name) const {
  dir.Remove(lock_name);
}

}  // namespace keldo::testing
