#pragma once

#include <string_view>

#include "base/game_files.h"
#include "platform/clock.h"

namespace keldo {

class Door;

/// The file of the game directory that holds the date of the last new day a node started
/// (NEWDAY ON), one line "YYYY-MM-DD".  Read and replaced only under the player file's lock.
inline constexpr std::string_view kNewDayFile = game_file::kNewDay.name;

/// True when `later` is a day after `earlier`.
bool DayAfter(const Date& later, const Date& earlier);

/// The new day, once for the whole game: when the door's clock shows a day after the one
/// kNewDayFile holds (or the file is missing or holds no date), every player's daily flags are
/// cleared (ClearDailyFlags) and today's date is written to the file, all under one lock of the
/// player file `file_name` (which must exist), so nodes starting at the same moment turn the
/// day once.  A player in the alley on a node now (a live INALLEY marker) is left as he is: his
/// node writes his record back at the end of his visit, which clears his flags then
/// (ModuleExit).  A clock set back finds a later day in the file and does nothing.  True when
/// this call turned the day.  A record or the file that cannot be written is run-time error
/// 101; the next visit then tries again.
bool StartNewDay(Door& door, std::string_view file_name);

}  // namespace keldo
