/*
 * Draws the alley screen without reading a key; a redraw shows the picture, then reuses the menu
 * function.
 */
#include "alley/alley_menu.h"

#include <string>

#include "base/text.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "door/screen_file.h"
#include "game/visit.h"

namespace keldo {

void AlleyMenu(Visit& visit, PromptType prompt_type, PromptFlag prompt_flag) {
  Door& door = visit.door;
  WriteLineRaw(door, "");
  // These letters are only text; the keys that work are listed in the command loop's kCommands.
  PrintLine(door,
            "            `9[`!A`9]`3 ATM                           `9[`!T`9]`3 Take A Payoff");
  PrintLine(door, "            `9[`!S`9]`3 Sabotage A Cop                `9[`!P`9]`3 Pop A Pill");
  PrintLine(door, "            `9[`!I`9]`3 Illegal Gambling              `9[`!Q`9]`3 Quit To " +
                      ProperCase(ShownText(visit.Modules.MenuName(visit.OwnEntry))));
  CommandPrompt(door, prompt_type, prompt_flag);
}

void RedrawAlley(Visit& visit) {
  // The picture comes first because the menu prints from the current cursor position.
  ShowScreen(visit.door, "ALLEY");
  AlleyMenu(visit, PromptType::kAlias, PromptFlag::kNewLine);
}

}  // namespace keldo
