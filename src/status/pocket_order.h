#pragma once

#include "data/player_record.h"

namespace keldo {

/// Moves the empty pocket slots (item 99) behind the items, which keep their order.  Each
/// slot's PocketValue moves with its item, so an item delivered with a value keeps it.  Only
/// the record in memory changes; it reaches the player file with the record's next write.
void CompactPocket(PlayerRecord& record);

}  // namespace keldo
