#include "status/pocket_order.h"

#include "data/game_tables.h"

namespace keldo {

void CompactPocket(PlayerRecord& record) {
  constexpr size_t kLast = player::kPocketSlots - 1;
  // Nine passes of neighbour swaps carry an item over every empty slot in front of it.
  for (size_t pass = 0; pass < kLast; ++pass) {
    for (size_t slot = 0; slot < kLast; ++slot) {
      uint8_t item = record.Get(player::Pocket(slot));
      uint8_t next = record.Get(player::Pocket(slot + 1));
      if (item != kEmptySlot || next == kEmptySlot) continue;
      int16_t value = record.Get(player::PocketValue(slot));
      record.Set(player::Pocket(slot), next);
      record.Set(player::Pocket(slot + 1), item);
      record.Set(player::PocketValue(slot), record.Get(player::PocketValue(slot + 1)));
      record.Set(player::PocketValue(slot + 1), value);
    }
  }
}

}  // namespace keldo
