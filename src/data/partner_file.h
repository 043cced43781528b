#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/byte_record.h"
#include "lock/file_lock.h"

namespace keldo {

class Door;

/// The partner file PARTNER.DAT: one 3450-byte record of 75 partnerships.
///   42 * i         entry i: first alias Str[20] (the player who asked), second alias Str[20];
///                  an entry whose first alias is empty is free
///   3150 + 4 * i   entry i: first player's Rank, first player's number, second player's Rank,
///                  second player's number, one unsigned byte each
class PartnerTable : public ByteRecord<3450> {
 public:
  static constexpr int kEntries = 75;

  static StrField FirstAlias(int i) { return {42 * size_t(i), 20}; }
  static StrField SecondAlias(int i) { return {42 * size_t(i) + 21, 20}; }
  static Field<uint8_t> FirstRank(int i) { return {3150 + 4 * size_t(i)}; }
  static Field<uint8_t> FirstPlayer(int i) { return {3151 + 4 * size_t(i)}; }
  static Field<uint8_t> SecondRank(int i) { return {3152 + 4 * size_t(i)}; }
  static Field<uint8_t> SecondPlayer(int i) { return {3153 + 4 * size_t(i)}; }
};
static_assert(sizeof(PartnerTable) == 3450);

/// One update of the partner file: ReadPartners takes the lock and reads the table, the caller
/// changes it, WritePartners writes it back and releases the lock.  When the lock was lost
/// meanwhile (FileLock::Lost), WritePartners writes nothing and returns false: the change must be
/// made again from ReadPartners.  UpdatePartners does that.
struct PartnerUpdate {
  FileLock lock;
  File file;
  PartnerTable table;
};

PartnerUpdate ReadPartners(Door& door);
bool WritePartners(Door& door, PartnerUpdate& update);
/// ReadPartners, `change`, WritePartners, again from the start until the table is written under
/// a lock still its own; `change` sees the table as read each time.
void UpdatePartners(Door& door, const std::function<void(PartnerTable& table)>& change);

}  // namespace keldo
