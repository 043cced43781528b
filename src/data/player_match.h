#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/player_record.h"

namespace keldo {

class Door;

/// A name as players are matched by it: the game's colour codes (a backtick and the character
/// after it) removed, blanks at both ends dropped, letters in capitals.  "`!Vera `3Vice " and
/// "vera vice" are the same player.
std::string NameKey(std::string_view name);

/// True when `alias` (a record's) and `handle` (a BBS caller's, or a new player's alias) name the
/// same player as the drop-file start matches them: their NameKeys are equal and not empty.
bool SameAlias(std::string_view alias, std::string_view handle);

/// The names a BBS knows its caller by: the handle (alias) and the real name; either may be
/// empty.
struct CallerNames {
  std::string Handle;
  std::string RealName;
};

/// How well `record` matches `caller`, 0 for not at all.  The record's alias against the handle
/// is the best match, then its real name against the real name, then the two crossed (a BBS
/// without handles writes the real name in both places; one whose users' handles became their
/// names in the game does the reverse).  Empty names match nothing.
int MatchStrength(const PlayerRecord& record, const CallerNames& caller);

/// The index of the record in the player file `file_name` that the caller plays: the one of the
/// greatest MatchStrength, the first in the file among equals; nullopt when no record matches.
/// The file must exist (see ScanPlayers).
std::optional<int> FindCallersPlayer(Door& door, std::string_view file_name,
                                     const CallerNames& caller);

}  // namespace keldo
