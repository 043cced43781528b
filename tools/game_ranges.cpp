/*
 * Tells which numbers a player record field may hold when they stand for something in the game.
 * GameRangeOf finds a field by its offset and type and answers with one of the constant ranges, a
 * description paired with a predicate. RangeText works from the predicate alone, trying it on
 * 0..255 and writing the accepted values as runs.
 */
#include "game_ranges.h"

#include "alley/dice_game.h"
#include "data/daily_flags.h"
#include "data/game_tables.h"

namespace keldo::admin {
namespace {

// The bounds come before the cast, since a large value could be narrowed to a valid number:
// 4294967297 would become 1. A number whose name is empty counts as outside the table.
bool IsRank(int64_t value) {
  return value >= 0 && value <= 255 && !RankName(static_cast<int>(value)).empty();
}
bool IsWeapon(int64_t value) {
  return value >= 0 && value <= 255 && !WeaponName(static_cast<int>(value)).empty();
}
bool IsGear(int64_t value) {
  return value >= 0 && value <= 255 && !GearName(static_cast<int>(value)).empty();
}
bool IsItem(int64_t value) {
  // The empty slot is accepted by itself, whether or not the item table names that number.
  return value == kEmptySlot ||
         (value >= 0 && value <= 255 && !ItemName(static_cast<int>(value)).empty());
}
bool IsFlag(int64_t value) {
  return value == 0 || value == 1;
}
bool IsDiceCount(int64_t value) {
  return value >= 0 && value <= kDiceGamesPerDay;
}

constexpr GameRange kRank{"a rank of the game's table", IsRank};
constexpr GameRange kWeapon{"a weapon of the game's table", IsWeapon};
constexpr GameRange kGear{"a piece of gear of the game's table", IsGear};
constexpr GameRange kItem{"an item of the game's table, or 99 for an empty slot", IsItem};
constexpr GameRange kFlag{"a flag of the day: 0 not yet, 1 done", IsFlag};
constexpr GameRange kDice{"the dice games played today, up to the day's limit", IsDiceCount};

}  // namespace

const GameRange* GameRangeOf(const NamedField& field) {
  if (field.type == FieldType::kStr) return nullptr;
  if (field.offset == player::Rank.offset) return &kRank;
  if (field.offset == player::Weapon.offset) return &kWeapon;
  if (field.offset == player::Gear.offset) return &kGear;
  if (field.offset == player::DiceGames.offset) return &kDice;
  for (size_t slot = 0; slot < player::kPocketSlots; ++slot) {
    // The type counts as well as the offset: a field of another type starting at a slot's offset
    // gets no item range.
    if (field.offset == player::Pocket(slot).offset && field.type == FieldType::kU8) return &kItem;
  }
  for (const DailyFlag& flag : kDailyFlags) {
    if (field.offset == flag.field.offset) return &kFlag;
  }
  return nullptr;
}

std::string RangeText(const GameRange& range) {
  std::string text;
  for (int64_t value = 0; value <= 255; ++value) {
    if (!range.holds(value)) continue;
    // For the values 0..60 and 99, the first run stretches from 0 to 60 and gives "0..60"; 99 then
    // stands alone. Two neighbours, such as 0 and 1, are written "0, 1".
    int64_t last = value;
    while (last < 255 && range.holds(last + 1)) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(value);
    if (last > value + 1) {
      text += ".." + std::to_string(last);
    } else if (last == value + 1) {
      text += ", " + std::to_string(last);
    }
    // The loop's own step then moves on to the first value after the run.
    value = last;
  }
  return text;
}

}  // namespace keldo::admin
