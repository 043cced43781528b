#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_record.h"

namespace keldo {

/// One player's record: 453 bytes, the unit of the player file (ZELTOR.DAT, ZIRAVED.DAT in test
/// mode), record k at byte 453 * k.  Integers little-endian; a Str[N] takes 1 + N bytes.  Spans
/// not listed are not used by this module and are written back exactly as read:
///   89..92, 108..110, 112..113, 115, 117..127, 129..140, 142, 144, 148..156, 158..187,
///   189..203, 205..206, 208..212, 219..220, 225..229, 250..253, 258, 260..261, 265,
///   287..392, 395..452.
using PlayerRecord = ByteRecord<453>;
static_assert(sizeof(PlayerRecord) == 453);

/// The fields of a PlayerRecord, by offset, as player_fields.def lists them with what each
/// holds: `Field<T> Name{offset}` or `StrField Name{offset, width}`, and for each run of slots
/// (Pocket, PocketValue) `kNameOffset`, `kNameSlots` and `Name(slot)`.  Each field must lie
/// within the record.
namespace player {
#define PLAYER_FIELD(Type, Name, Offset)     \
  inline constexpr Field<Type> Name{Offset}; \
  static_assert((Offset) + sizeof(Type) <= PlayerRecord::kSize);
#define PLAYER_STR(Name, Offset, Width)          \
  inline constexpr StrField Name{Offset, Width}; \
  static_assert((Offset) + 1 + (Width) <= PlayerRecord::kSize);
#define PLAYER_SLOTS(Type, Name, Offset, Count)                            \
  inline constexpr size_t k##Name##Offset = Offset;                        \
  inline constexpr size_t k##Name##Slots = Count;                          \
  static_assert((Offset) + sizeof(Type) * (Count) <= PlayerRecord::kSize); \
  inline constexpr Field<Type> Name(size_t slot) {                         \
    return {k##Name##Offset + sizeof(Type) * slot};                        \
  }
#include "data/player_fields.def"
}  // namespace player

namespace player {
/// PartnerNo and RequestedPartner of a player without a partner, and without a request out.
inline constexpr uint8_t kNoPartner = 255;
}  // namespace player

/// The player has no partner and has asked nobody: the partner's name empty, PartnerNo and
/// RequestedPartner kNoPartner (a FIRED message, a rejected request).
inline void ClearPartner(PlayerRecord& record) {
  record.Set(player::PartnerName, "");
  record.Set(player::PartnerNo, player::kNoPartner);
  record.Set(player::RequestedPartner, player::kNoPartner);
}

/// The most players this module lists or searches (players 0..149).
inline constexpr int kMaxPlayers = 150;

/// The alias of a free slot: the main game leaves it in the record of a player it deleted.
inline constexpr std::string_view kOpenAccount = "\xAEOPEN ACCOUNT\xAF";

/// A record that is nobody's: its alias is empty or kOpenAccount.  Such a record is never
/// listed as a player, and a new player may take its place.
inline bool IsFreeSlot(const PlayerRecord& record) {
  std::string alias = record.Get(player::Alias);
  return alias.empty() || alias == kOpenAccount;
}

}  // namespace keldo
