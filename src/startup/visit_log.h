#pragma once

#include <optional>
#include <string>

#include "base/module_end.h"
#include "platform/clock.h"

namespace keldo {

/// What the sysop's log says about one visit.  Whatever start-up had not learnt by the end is
/// left out and logged as "unknown".
struct VisitLogFacts {
  std::optional<std::string> Node;   // the node parameter as given
  std::optional<int> Player;         // the player's number
  std::optional<std::string> Alias;  // the player's alias, code page 437 with colour codes
  Date StartDate;
  TimeOfDay StartTime;
  int64_t LengthSeconds = 0;
  ModuleEnd End;  // how it ended; `cause` empty for the player's 'Q'
};

/// The line, in UTF-8, as key=value pairs in a fixed order, e.g.
///   node=1 player=5 alias="Sarge" start="2026-03-07 12:00:00" length=0:12:34 end="time limit"
///   exit=0
/// A run-time error's end reads "run-time error 201 at C612:000C: <cause>"; an end without a
/// cause reads "quit" for code 0 and "exit code N" otherwise.  The alias loses its colour codes,
/// control bytes and double quotes (each becomes a single quote).  The line reads as shell
/// assignments that run nothing (LogValue): `$`, backquote and backslash inside a value are
/// escaped, and a node that is not a plain word is quoted too.
std::string VisitLogLine(const VisitLogFacts& facts);

/// Whole seconds from one moment to a later one (on a later day, too).
int64_t SecondsBetween(const Date& start_date, const TimeOfDay& start, const Date& end_date,
                       const TimeOfDay& end);

}  // namespace keldo
