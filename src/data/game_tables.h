#pragma once

#include <string>
#include <string_view>

namespace keldo {

/// The names behind the small numbers that the player record and the messages store.  The
/// numbering is part of the data format: the main game, every module and every message file mean
/// the same thing by the same number.
///
///   RankName    1..10   Str[20]  by the record's Rank ("Patrolman" .. "Chief")
///   WeaponName  0..11   Str[18]  by the record's Weapon (10 bare hands, 11 illegal)
///   GearName    0..11   Str[12]  by the record's Gear
///   ItemName    0..60   Str[20]  by a pocket slot or a "PITEMS" message; padded with blanks to
///                                exactly 20 characters (99 marks an empty slot)
///   FlirtMenu   0..12   Str[34]  menu lines: the flirts 0..9, then the keys F, L and Q
///   FlirtName   0..9             a flirt's menu line from its 14th character on
///   FlirtText   0..9    Str[38]  what the recipient of a flirt is told after the sender's alias
///
/// A number outside a table's range (a rank of 0 or 11, an item of 61..98 or the empty slot 99,
/// a flirt of 10) has no name: every lookup then returns the empty text, which prints as nothing
/// and is never read from outside the table.
std::string_view RankName(int rank);
std::string_view WeaponName(int weapon);
std::string_view GearName(int gear);
std::string ItemName(int item);
std::string_view FlirtMenu(int n);
std::string_view FlirtName(int n);
std::string_view FlirtText(int n);

/// What a player of a rank meets deep in the alley ('B'): ranks 0, 1, 3, 4, 6, 8 and 10 fight
/// the thugs; ranks 2, 5, 7 and 9 are handed to the module "VIDUZ.EXE" when the module list has
/// it (and find nobody when it does not); any other rank finds nobody.
enum class DeepAlley { kThugs, kOtherModule, kNobody };
DeepAlley DeepAlleyFor(int rank);

/// Pocket item numbers with a use in the fight.
inline constexpr int kTwinkieItem = 0;
inline constexpr int kTrackShoesItem = 9;
/// The item number of an empty pocket slot.
inline constexpr int kEmptySlot = 99;

}  // namespace keldo
