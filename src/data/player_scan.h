#pragma once

#include <functional>
#include <string_view>

#include "data/player_record.h"

namespace keldo {

class Door;

/// Called for each record of a scan with its index in the file; returns false to stop the scan.
using PlayerVisitor = std::function<bool(int index, const PlayerRecord& record)>;

/// A scan of the player file `file_name` (which must exist; "pf" in an open error): one lock,
/// one open, the records from index `first` on read in index order until the end of the file,
/// the visitor returning false or record kMaxPlayers (players past 149 are never listed or
/// searched), then one close and one unlock.
///
/// Every record is read into a buffer of the scan's own, never into the current player's
/// record: a caller who hangs up while a scan's result is on the screen must not have another
/// player's record written over his own by the exit procedure.  A short record at the end of
/// the file is not a record and ends the scan.
void ScanPlayers(Door& door, std::string_view file_name, int first, const PlayerVisitor& visit);

}  // namespace keldo
