/*
 * Carries out the sysop's function keys by changing the door's time state, which TimeCheck reads
 * afterwards: F7 and F8 shift the minutes left, and F1 leaves flags that make the status row be
 * drawn again. Chat runs inside the key call, and Eject does not return.
 */
#include "door/sysop_keys.h"

#include <algorithm>

#include "base/module_end.h"
#include "door/chat.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "door/door_state.h"
#include "door/status_row.h"
#include "door/time_check.h"

namespace keldo {
namespace {

constexpr int kAdjustMinutes = 5;

// The sum is formed in int, so it cannot wrap before the clamp: 32765 + 5 gives 32770, held at
// 32767.
int16_t Adjusted(int16_t adjust, int minutes) {
  return static_cast<int16_t>(std::clamp<int32_t>(adjust + minutes, INT16_MIN, INT16_MAX));
}

}  // namespace

uint8_t SysopKey(Door& door, int function) {
  switch (function) {
    case 1:
      ToggleHelpLine(door);
      return 0;
    case 2:
      if (door.time().DoorBusy) return 0;
      Chat(door);
      SetColor(door, 11);
      // Restarts the inactivity count, so that the next TimeCheck does not take the minutes of the
      // chat for silence.
      NoteActivity(door);
      return kChatReturnKey;
    case 7:
      TimeOf(door).TimeAdjust = Adjusted(TimeOf(door).TimeAdjust, kAdjustMinutes);
      return 0;
    case 8:
      TimeOf(door).TimeAdjust = Adjusted(TimeOf(door).TimeAdjust, -kAdjustMinutes);
      return 0;
    case 10:
      Eject(door);
    default:
      return 0;
  }
}

void ToggleHelpLine(Door& door) {
  // DrawClock computes 1 to 60 only, so 999 never matches and the clock wiped here is drawn again.
  TimeOf(door).LastShownSeconds = 999;
  {
    StatusRow row(door);
    if (door.time().HelpShown && !door.config().StatusOn) {
      // With STATUS OFF no time check draws the status line again: the row goes back to blank.
      door.screen.SetTextColor(7);
      door.screen.SetBackground(0);
      row.Clear();
    } else {
      row.Clear();
      row.Write(1, " F1=Help Toggle \xb3 F2=Chat \xb3 F7=+5Min \xb3 F8=-5Min \xb3 F10=Eject \xb3");
    }
  }
  if (door.time().HelpShown) {
    TimeOf(door).RedrawStatus = true;
    TimeOf(door).HelpShown = false;
  } else {
    TimeOf(door).HelpShown = true;
  }
}

void Eject(Door& door) {
  TwoBlankLines(door);
  SetColors(door, 15, 0);
  WriteRaw(door, "The SYSOP has terminated the game and is returning you to the BBS!");
  ReleaseTimeSlice(door);
  door.Sleep(500);
  ReleaseTimeSlice(door);
  EndModule(0, "eject by the sysop");
}

}  // namespace keldo
