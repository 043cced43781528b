#pragma once

#include <cstdint>

#include "base/byte_record.h"

namespace keldo {

class Door;

/// Record 0 of the maintenance file ZRMAINT.DAT (622-byte records) with the game's settings.
/// This module reads three signed 32-bit fields and nothing else:
///   224 AtmStealPercent   base percentage of a victim's balance a break-in may take
///   228 AtmHackLimit      break-ins after which the ATM takes only the player's own PIN
///   292 MaxHealth         health above which a pill is an overdose
using Maintenance = ByteRecord<622>;

namespace maintenance {
inline constexpr Field<int32_t> AtmStealPercent{224};
inline constexpr Field<int32_t> AtmHackLimit{228};
inline constexpr Field<int32_t> MaxHealth{292};
}  // namespace maintenance

/// ReadMaintenance: record 0 of ZRMaint.Dat; all zero when the file does not exist.
Maintenance ReadMaintenance(Door& door);

}  // namespace keldo
