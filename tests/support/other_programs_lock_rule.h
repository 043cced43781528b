#pragma once

#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/lock_rule.h"

namespace keldo::testing {

/// The lock rule the game's other programs follow, which the stress test measures the module's
/// against: a node waits while a lock file stands, counting every 50 ms wait whoever holds it,
/// deletes it after the ninth, and creates its own without exclusion; unlocking deletes whatever
/// lock file stands, and a lock is never known to be lost.
class OtherProgramsLockRule : public LockRule {
 public:
  bool Take(const DataDir& dir, const std::string& lock_name,
            const std::function<void(int ms)>& wait) const override;
  bool Lost(const DataDir&, const std::string&) const override { return false; }
  void Release(const DataDir& dir, const std::string& lock_name) const override;
};

}  // namespace keldo::testing
