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

/// A BBS name as it is compared: blanks at both ends dropped, letters in capitals, nothing else
/// changed (a backtick in a handle is a character of the handle).
std::string CallerNameKey(std::string_view name);

/// A name from the player file as it is compared: the game's colour codes (a backtick and the
/// character after it) removed, then as CallerNameKey.  "`!Vera `3Vice " gives "VERA VICE".
std::string RecordNameKey(std::string_view name);

/// True for the alias of a free slot of the player file: empty (colour codes aside) or
/// "\xAEOPEN ACCOUNT\xAF", in any case and with blanks or colour codes around it.  A free slot
/// is nobody's record, whatever its other fields still hold.
bool IsFreeSlot(std::string_view alias);

/// The drop-file start's comparison: true when a caller with the BBS handle `handle` plays the
/// record whose alias is `alias` (RecordNameKey of the alias is CallerNameKey of the handle, and
/// the alias is no free slot's).
bool AliasIsHandle(std::string_view alias, std::string_view handle);

/// True when one BBS handle would play the records of both aliases: the test for an alias that
/// a new record must not share with an existing one.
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
