#include "startup/alley_menu.h"

#include <string>

#include "door/door.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "door/screen_file.h"
#include "door/text.h"
#include "startup/visit.h"

namespace keldo {
namespace {

// The keys the alley answers.  The encounters behind A, T, S, P, I, $, B and V are not built yet,
// so only Q is offered; a key that is not offered is simply not taken.
constexpr std::string_view kMenuKeys = "Q";

void CheckInbox(Visit& /*visit*/) {
  // Seam: messages waiting for the player are delivered here between two menu keys.
}

}  // namespace

void AlleyMenu(Visit& visit, int prompt_type, int prompt_flag) {
  Door& door = visit.door;
  WriteLineRaw(door, "");
  PrintLine(door,
            "            `9[`!A`9]`3 ATM                           `9[`!T`9]`3 Take A Payoff");
  PrintLine(door,
            "            `9[`!S`9]`3 Sabotage A Cop                `9[`!P`9]`3 Pop A Pill");
  PrintLine(door, "            `9[`!I`9]`3 Illegal Gambling              `9[`!Q`9]`3 Quit To " +
                      ProperCase(visit.Modules.MenuName(visit.OwnEntry)));
  CommandPrompt(door, prompt_type, prompt_flag);
}

void RedrawAlley(Visit& visit) {
  ShowScreen(visit.door, "ALLEY");
  AlleyMenu(visit, 2, 0);
}

void CommandLoop(Visit& visit) {
  Door& door = visit.door;
  for (;;) {
    if (!visit.TestMode()) CheckInbox(visit);
    door.HotKeyContext = 6;
    if (visit.LeaveAlley) return;
    uint8_t key = ChooseKey(door, kMenuKeys);
    if (key == 'Q' || visit.LeaveAlley) return;
  }
}

}  // namespace keldo
