#include "door/time_check.h"

#include <sched.h>

#include "door/door.h"
#include "door/door_output.h"
#include "exit/module_end.h"

namespace keldo {

void TimeCheck(Door& /*door*/) {
  // Seam: the status line, the inactivity limit and the time limit are drawn and enforced here
  // once they are built.  The key wait already calls this at its start and once a second.
}

uint8_t SysopKey(Door& /*door*/, int /*function*/) {
  // Seam: help line, chat, time adjustment and eject.  Until then a function key does nothing.
  return 0;
}

void CarrierLost(Door& door) {
  door.screen.NewLine();
  WriteLocalLine(door, "Carrier Dropped, returning to BBS.");
  EndModule(0);
}

void ReleaseTimeSlice(Door& /*door*/) { ::sched_yield(); }

}  // namespace keldo
