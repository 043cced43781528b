#pragma once

#include <functional>
#include <string>

#include "platform/files.h"

namespace keldo {

/// A way of taking the shared files' lock files other than the module's own (LockFile,
/// lock/file_lock.h).  The module never makes one: a test machine hands one to the door
/// (`Platform::lock_rule`) to measure the module's rule against another, the rule the game's
/// other programs follow.
class LockRule {
 public:
  virtual ~LockRule() = default;
  /// Waits (`wait(ms)`) while another node holds `lock_name` in `dir`, then takes it; false when
  /// it could not be taken.
  virtual bool Take(const DataDir& dir, const std::string& lock_name,
                    const std::function<void(int ms)>& wait) const = 0;
  /// True when the lock taken was broken by another node since (FileLock::Lost).
  virtual bool Lost(const DataDir& dir, const std::string& lock_name) const = 0;
  /// Gives the lock back.
  virtual void Release(const DataDir& dir, const std::string& lock_name) const = 0;
};

}  // namespace keldo
