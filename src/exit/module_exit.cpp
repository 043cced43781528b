#include "exit/module_exit.h"

#include "data/daily_flags.h"
#include "data/new_day.h"
#include "door/door.h"
#include "exit/error_log.h"
#include "game/own_record.h"
#include "game/visit.h"

namespace keldo {

void ModuleExit(Visit& visit, const ModuleEnd& end) {
  if (!visit.TestMode()) {
    // A visit that ran past midnight kept today's limits to its end; the record goes back as a
    // new day's, since the node that turned the day meanwhile left this player as he was.
    if (visit.NewDayOn && DayAfter(visit.door.clock.Today(), visit.StartDay)) {
      ClearDailyFlags(visit.Record);
    }
    try {
      SaveOwnRecord(visit);
    } catch (const ModuleEnd& failure) {
      // The visit's outcome is lost: log that, also when the player file had vanished (which
      // ends with code 0 and would otherwise leave no entry; 2 is "File not found").
      ModuleEnd logged = failure;
      if (!logged.run_time_error && logged.code == 0) logged.code = 2;
      WriteErrorLog(visit.door, logged);
    }
  }
  WriteErrorLog(visit.door, end);
}

}  // namespace keldo
