#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "record_fields.h"

namespace keldo::admin {

/// The values of a record field that the game gives a meaning to, for the fields whose number
/// names something of the game's: Rank, Weapon and Gear an entry of their tables, Pocket0..
/// Pocket9 an item or the empty slot (data/game_tables.h), the six flags of the day (payoff,
/// found money, pill, sabotage, fight, ATM break-in) 0 or 1, DiceGames up to the games a day
/// allows.  Every other field takes whatever its type holds.
struct GameRange {
  std::string_view what;  // what the number names, e.g. "a rank of the game's table"
  bool (*holds)(int64_t value);
};

/// The field's game range; nullptr for a field without one.
const GameRange* GameRangeOf(const NamedField& field);

/// The values `range` holds among 0..255, as runs: "1..10", "0..60, 99", "0, 1".
std::string RangeText(const GameRange& range);

}  // namespace keldo::admin
