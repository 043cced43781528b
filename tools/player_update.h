#pragma once

#include <cstdint>
#include <string_view>

#include "data/player_update.h"

namespace keldo {
class Door;
}

namespace keldo::admin {

/// The whole records the player file holds, read under its lock (a short record at the end is
/// none: no visit reads it).  The file must exist (CheckGameFile).
int64_t PlayerRecordCount(Door& door);

}  // namespace keldo::admin
