#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/academy_times.h"

namespace keldo {

class Door;

/// The status screen's bottom rows: the academy best times, or a plain closing edge.
///
/// A time is four decimal digits d1..d4 with an implied unit per event:
///   Barricade   own and record  d1 d2 "." d3 d4               (seconds and hundredths)
///   Mile Run    own             d1 " min " d2 d3 "." d4
///               record          d1 ":" d2 d3 "." d4
///   Rope Climb  own and record  d1 "." d2 d3 d4
/// A time of 0..9999 is written with leading zeros to four digits (0, an event not yet run,
/// gives 00.00).  A negative time or one above 9999 is no time the academy gives: it shows
/// dashes in place of the digits ("--.--"), so the columns stay as they are.

/// The player's own time as shown (before its " sec ").
std::string OwnTimeText(AcademyEvent event, int16_t time);
/// A record time as shown.
std::string RecordTimeText(AcademyEvent event, int16_t time);
/// A record holder's name as its column shows it: control bytes made blanks (the academy's file
/// is written by other programs), colour codes removed, cut or padded to 18 characters, the 18th
/// a blank.
std::string HolderColumn(std::string_view name);

/// Rows 18..23 with the times and the records, then the key prompt with its "<" on row 24,
/// column 34.  The rows reach the local screen through the ANSI interpreter, the prompt plainly.
void DrawBestTimes(Door& door, const AcademyRecords& academy);
/// Rows 18 and 19 close the wall, then the key prompt with its "<" on row 20, column 34.
/// The rows reach the local screen through the ANSI interpreter, the prompt plainly.
void DrawPlainBottom(Door& door);

}  // namespace keldo
