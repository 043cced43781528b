#pragma once

#include <cstdint>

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

/// The fields of a PlayerRecord, by offset.
namespace player {
inline constexpr Field<uint8_t> PlayerNo{0};  // equal to the record's index
inline constexpr StrField RealName{1, 50};    // the caller's name (status line)
inline constexpr StrField Alias{52, 20};      // the name in the game; may hold colour codes
inline constexpr Field<uint8_t> Rank{73};     // 1..10
inline constexpr Field<uint8_t> Sex{74};
inline constexpr Field<int16_t> Health{75};  // percent
inline constexpr Field<int16_t> Esteem{77};
inline constexpr Field<uint8_t> Weapon{79};  // 10 = bare hands
inline constexpr Field<uint8_t> Gear{80};
inline constexpr Field<int32_t> PocketMoney{81};
inline constexpr Field<int32_t> BankMoney{85};
inline constexpr Field<uint8_t> MostWanted{93};
inline constexpr size_t kPocketOffset = 94;  // 10 item numbers, 99 = empty slot
inline constexpr size_t kPocketSlots = 10;
inline constexpr Field<int16_t> TotalHours{104};
inline constexpr Field<uint16_t> AtmPin{106};  // 1000..9999, 0 = no PIN
inline constexpr Field<uint8_t> AtmLocked{111};
inline constexpr Field<uint8_t> LossExemptA{114};
inline constexpr Field<uint8_t> LossExemptB{116};
inline constexpr Field<uint8_t> MoneyOnGround{128};
inline constexpr Field<uint8_t> SabotagedToday{141};
inline constexpr Field<uint8_t> AtmHackedToday{143};
inline constexpr Field<uint8_t> DiceWon{145};
inline constexpr Field<uint8_t> PayoffTaken{146};
inline constexpr Field<uint8_t> PillTaken{147};
inline constexpr Field<uint8_t> ChoiceMark{157};  // cleared after every menu key
inline constexpr Field<uint8_t> FoughtToday{188};
inline constexpr Field<uint8_t> MoneyFound{204};
inline constexpr Field<uint8_t> ChiefNotice{207};
inline constexpr Field<int16_t> HoursLost{213};
inline constexpr Field<int16_t> HoursUsed{215};
inline constexpr Field<int16_t> HoursLostTotal{217};
inline constexpr Field<int16_t> BonusHours{221};
inline constexpr Field<int16_t> DailyHours{223};
inline constexpr size_t kPocketValueOffset = 230;  // 10 x signed 16-bit, one per pocket slot
inline constexpr Field<int16_t> Arrests{254};
inline constexpr Field<int16_t> Kills{256};
inline constexpr Field<uint8_t> DiceGames{259};
inline constexpr Field<uint8_t> PartnerNo{262};  // 255 none, 254 own request pending
inline constexpr Field<uint8_t> RequestedPartner{263};
inline constexpr Field<uint8_t> AtmHacks{264};
inline constexpr StrField PartnerName{266, 20};
inline constexpr Field<int16_t> Weight{393};

inline constexpr Field<uint8_t> Pocket(size_t slot) {
  return {kPocketOffset + slot};
}
inline constexpr Field<int16_t> PocketValue(size_t slot) {
  return {kPocketValueOffset + 2 * slot};
}
}  // namespace player

/// The most players this module lists or searches (players 0..149).
inline constexpr int kMaxPlayers = 150;

}  // namespace keldo
