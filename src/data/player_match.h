#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/player_record.h"

namespace keldo {

class Door;

/// The names a BBS knows its caller by: the handle (alias) and the real name; either may be
/// empty.  A BBS guarantees only that handles are unique: a new user types any real name he
/// likes.
struct CallerNames {
  std::string Handle;
  std::string RealName;
};

/// Which of the caller's names pick his record.  The handle always does, against the record's
/// alias; the real name, against the record's real name, only when the sysop says the BBS
/// guarantees real names (REALNAMES ON).
struct MatchRules {
  bool RealNames = false;
};

/// A name from the player file as players are matched by it: the game's colour codes (a backtick
/// and the character after it) removed, blanks at both ends dropped, letters in capitals.
/// "`!Vera `3Vice " gives "VERA VICE".
std::string NameKey(std::string_view name);

/// A BBS caller's name as it is compared: blanks at both ends dropped, letters in capitals,
/// nothing else changed (a backtick in a handle is a character of the handle).
std::string CallerNameKey(std::string_view name);

/// The drop-file start's comparison: true when a caller with the BBS handle `handle` plays the
/// record whose alias is `alias`: NameKey of the alias is CallerNameKey of the handle, and the
/// alias is no free slot's (empty, or "\xAEOPEN ACCOUNT\xAF", once colour codes, case and the
/// blanks at either end are left out).
bool AliasIsHandle(std::string_view alias, std::string_view handle);

/// True when two aliases (a record's and a new player's, say) name the same player: their
/// NameKeys are equal and not empty.  A BBS handle that plays a record of one plays the other.
bool SameAlias(std::string_view alias, std::string_view other);

/// How well `record` matches `caller` under `rules`: 2 its alias is the handle, 1 its real name
/// is the caller's real name (REALNAMES ON only), 0 not at all.  A free slot matches nothing.
int MatchStrength(const PlayerRecord& record, const CallerNames& caller, const MatchRules& rules);

/// The index of the record in the player file `file_name` that the caller plays: the one of the
/// greatest MatchStrength, the first in the file among equals; nullopt when no record matches.
/// The file must exist (see ScanPlayers).
std::optional<int> FindCallersPlayer(Door& door, std::string_view file_name,
                                     const CallerNames& caller, const MatchRules& rules);

}  // namespace keldo
