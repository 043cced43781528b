#include "door/time_check.h"

#include <sched.h>

#include <algorithm>
#include <string>

#include "base/module_end.h"
#include "base/text.h"
#include "door/door.h"
#include "door/door_output.h"
#include "door/door_state.h"
#include "door/status_row.h"

namespace keldo {
namespace {

// A caller is thrown out once the minute of the day has turned this many times since the last
// activity: after two to three minutes of silence, as the minute of the activity counts whole.
constexpr int kIdleMinutes = 3;
constexpr int kClockColumn = 74;

// Seconds since the session start.  A time of day before the start means the session went past
// midnight.
int ElapsedSeconds(const Door& door, const TimeOfDay& now) {
  int start = SecondOfDay(door.time().SessionStart);
  int seconds = SecondOfDay(now);
  if (seconds < start) seconds += kSecondsPerDay;
  return seconds - start;
}

int16_t TimeLeftAfter(const Door& door, int elapsed_seconds) {
  int32_t left = int32_t{door.time().TimeAllowed} - elapsed_seconds / 60 + door.time().TimeAdjust;
  return static_cast<int16_t>(std::clamp<int32_t>(left, INT16_MIN, INT16_MAX));
}

void DrawStatusLine(Door& door, StatusRow& row) {
  row.Clear();
  if (door.User() != nullptr) row.Write(1, door.User()->StatusName());
  std::string title = door.setup().Title + " - Node " + std::to_string(door.time().NodeNumber);
  row.Write(40 - static_cast<int>(title.size()) / 2, title);
  TimeOf(door).RedrawStatus = false;
  TimeOf(door).LastShownSeconds = 999;
}

// The clock counts the seconds of the present minute down, so a whole minute shows as ":60".
void DrawClock(Door& door, StatusRow& row, int16_t left, int elapsed_seconds) {
  int shown = 60 - elapsed_seconds % 60;
  if (shown == door.time().LastShownSeconds) return;
  std::string text =
      std::to_string(left - 1) + ":" + (shown < 10 ? "0" : "") + std::to_string(shown);
  // A time too long for the six cells from column 74 moves left so that it is seen whole.
  int column = std::min(kClockColumn, ScreenModel::kColumns - static_cast<int>(text.size()));
  row.ClearFrom(column);
  row.Write(column, text);
  TimeOf(door).LastShownSeconds = shown;
}

}  // namespace

int IdleMinutes(const Door& door, const TimeOfDay& now) {
  int idle = (MinuteOfDay(now) - door.input().LastActivity) % kMinutesPerDay;
  return idle < 0 ? idle + kMinutesPerDay : idle;
}

void NoteActivity(Door& door) {
  InputOf(door).LastActivity = MinuteOfDay(door.clock.Now());
}

int16_t TimeLeft(Door& door) {
  return TimeLeftAfter(door, ElapsedSeconds(door, door.clock.Now()));
}

void TimeCheck(Door& door) {
  if (!door.time().TimeWatch) return;
  TimeOfDay now = door.clock.Now();
  StatusRow row(door);
  if (door.time().RedrawStatus) DrawStatusLine(door, row);

  if (!door.time().DoorBusy && IdleMinutes(door, now) >= kIdleMinutes) {
    row.Restore();
    GotoXY(door, 1, 23);
    ClearEol(door);
    PrintLine(door, CenterText("`%***  `@I guess you fell asleep!  `%***", 76));
    EndModule(0, "inactivity");
  }

  int elapsed = ElapsedSeconds(door, now);
  int16_t left = TimeLeftAfter(door, elapsed);
  if (left < 1) {
    // The message goes into the text window like any other line, so the status row stays.
    row.Restore();
    if (!door.setup().TimeoutMarker.empty()) WriteLineRaw(door, "(*** Time limit exceeded ***)");
    WriteLineRaw(door, "");
    EndModule(0, "time limit");
  }

  DrawClock(door, row, left, elapsed);
}

void CarrierLost(Door& door) {
  door.screen.NewLine();
  WriteLocalLine(door, "Carrier Dropped, returning to BBS.");
  EndModule(0, door.platform.HangupSignalled() ? "hang-up (SIGHUP or SIGTERM)" : "hang-up");
}

int MillisecondsToDeadline(const Door& door, const TimeOfDay& now) {
  constexpr int kLongestSleep = 60 * 1000;
  int into_second = now.hundredths * 10;
  int elapsed = ElapsedSeconds(door, now);
  // The time limit: out once the whole minutes of the session reach the minutes allowed.
  int64_t limit_seconds = (int64_t{door.time().TimeAllowed} + door.time().TimeAdjust) * 60;
  int64_t due = (limit_seconds - elapsed) * 1000 - into_second;
  if (!door.time().DoorBusy) {
    // Inactivity: out when the minute of the day has turned kIdleMinutes times since the last
    // activity.
    int turns = std::max(1, kIdleMinutes - IdleMinutes(door, now));
    int64_t to_turn = (60 - now.second) * 1000 - into_second;
    due = std::min(due, to_turn + int64_t{turns - 1} * 60 * 1000);
  }
  return static_cast<int>(std::clamp<int64_t>(due, 1, kLongestSleep));
}

void ReleaseTimeSlice(Door& /*door*/) {
  ::sched_yield();
}

}  // namespace keldo
