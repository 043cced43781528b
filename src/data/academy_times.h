#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_record.h"

namespace keldo {

class Door;

/// The police academy's three events, in the order both academy files keep them.
enum AcademyEvent { kBarricade = 0, kMileRun = 1, kRopeClimb = 2 };
inline constexpr size_t kAcademyEvents = 3;

/// An academy record: who holds it and the time (four decimal digits with an implied unit per
/// event).
struct BestTime {
  std::string Holder;  // up to 20 characters, may hold colour codes
  int16_t Time = 0;
};

/// What the alley shows of the academy: the three records and the player's own times, loaded
/// once at start-up so the status screen shows them as they stood when he came in.
struct AcademyRecords {
  std::array<BestTime, kAcademyEvents> BestTimes;
  std::array<int16_t, kAcademyEvents> AcademyTimes{};  // the player's own; 0 = not run
};

/// Highs.dat: a text file of six CR LF lines, the record holder's name and the record time for
/// the Barricade, then the Mile Run, then the Rope Climb.  A name is its line's first 20
/// characters; a time is a decimal number, leading blanks allowed, that fits 16 bits.  A time
/// line that holds no such number, and a line missing at the end of the file, count as 0 (an
/// empty name).

/// The records of a Highs.dat text.
std::array<BestTime, kAcademyEvents> ParseBestTimes(std::string_view text);

/// LoadBestTimes: reads Highs.dat under its lock.  When it is missing it is created, exclusively
/// and under its lock, with the times 7722, 7000 and 9999 held by `alias`; a file another node
/// created meanwhile is read instead, never emptied.
std::array<BestTime, kAcademyEvents> LoadBestTimes(Door& door, std::string_view alias);

/// The text of a new Highs.dat: `holder` (cut to a name's 20 characters) holds every record, at
/// the times 7722, 7000 and 9999.
std::string NewBestTimesText(std::string_view holder);

/// zpa.dat: the academy's player file, record n (35 bytes) belonging to player n.  This module
/// reads three signed 16-bit little-endian fields; the other bytes are the academy's:
///    0..24  not used here
///   25      Barricade time
///   27      Mile Run time
///   29..30  not used here
///   31      Rope Climb time
///   33..34  not used here
using AcademyPlayer = ByteRecord<35>;
static_assert(sizeof(AcademyPlayer) == 35);

namespace academy {
inline constexpr Field<int16_t> BarricadeTime{25};
inline constexpr Field<int16_t> MileRunTime{27};
inline constexpr Field<int16_t> RopeClimbTime{31};
}  // namespace academy

/// LoadAcademyTimes: the player's own three times from his record of zpa.dat, read under its
/// lock; all 0 when the file has no whole record for him.  The file may hold any number of
/// records.
std::array<int16_t, kAcademyEvents> LoadAcademyTimes(Door& door, int player);

}  // namespace keldo
