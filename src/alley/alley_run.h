#pragma once

#include <array>

#include "data/player_record.h"

namespace keldo {

/// What the alley keeps from one encounter to the next for the whole run.  Everything else an
/// encounter needs lives in the encounter and is gone when it returns.
struct AlleyRun {
  /// Accounts money has been moved through at the ATM in this run, by record index; later PIN
  /// searches of the same run pass them over.
  std::array<bool, kMaxPlayers> HackedThisRun{};
};

}  // namespace keldo
