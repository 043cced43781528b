#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/player_record.h"

namespace keldo {

class Door;

/// What a new cop is made of besides the starting values every new cop has.
struct NewCop {
  std::string Alias;     // code page 437, colour codes allowed, at most player::Alias.width
  std::string RealName;  // at most player::RealName.width (cut to it)
  uint8_t Sex = 0;       // 0 male, 1 female
  uint16_t AtmPin = 0;   // 1000..9999, or 0 for none
};

/// The lowest and highest ATM PIN a player may choose.
inline constexpr uint16_t kLowestPin = 1000;
inline constexpr uint16_t kHighestPin = 9999;

/// Record `index` for a new cop of the lowest rank: a Patrolman with full health, 10 esteem,
/// the .38 Special and a jacket, $100 in the pocket and $500 in the bank, a twinkie in the
/// pocket's first slot (the others empty), 8 hours a day, 180 lbs, no partner, no academy
/// time, every daily flag clear; every other byte of the record zero.
PlayerRecord NewCopRecord(int index, const NewCop& cop);

/// Whether AddPlayer would find a place in the player file `file_name` (which must exist) now:
/// a free slot among the first kMaxPlayers records, or fewer records than that.
bool RoomForPlayer(Door& door, std::string_view file_name);

/// What AddPlayer did.
struct AddedPlayer {
  enum class Result {
    kAdded,  // the record is written at `index`
    kTaken,  // player `index` has the alias already (SameAlias): nothing written
    kFull,   // the file has kMaxPlayers records and none is free: nothing written
  };
  Result result = Result::kAdded;
  int index = 0;
};

/// Puts a new cop into the player file `file_name` (which must exist) under its lock, held from
/// the look for a free place to the write: in the first free slot (IsFreeSlot) among the first
/// kMaxPlayers records, else as a record after the last one.  Refused when another record has
/// the alias or no place is left.  Two nodes or tools adding at once each get a place of their
/// own, and a node writing its player's record back loses nothing.  An open error is the
/// module's file-error path ("pf"), a failed write run-time error 101.
AddedPlayer AddPlayer(Door& door, std::string_view file_name, const NewCop& cop);

}  // namespace keldo
