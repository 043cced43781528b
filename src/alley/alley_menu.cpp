#include "alley/alley_menu.h"

#include <string>

#include "alley/atm.h"
#include "alley/dice_game.h"
#include "alley/found_money.h"
#include "alley/payoff.h"
#include "alley/pill.h"
#include "alley/sabotage.h"
#include "base/text.h"
#include "data/game_tables.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "door/screen_file.h"
#include "fight/fight.h"
#include "game/visit.h"
#include "status/status_screen.h"

namespace keldo {
namespace {

// The keys the alley answers: the menu's six and three it does not show ('$' the money by the
// dice table, 'B' deep into the alley, 'V' the status screen).
constexpr std::string_view kMenuKeys = "$ABIPQSTV";

// Stands for "no command": a key whose daily limit is used up.
constexpr uint8_t kNoCommand = 'x';

// The row where the prompt comes back after a command.
constexpr int kPromptRow = 15;

void CheckInbox(Visit& /*visit*/) {
  // Seam: messages waiting for the player are delivered here between two menu keys.
}

// `key`, or kNoCommand when the player has used up what it stands for today.
uint8_t Allowed(const PlayerRecord& record, uint8_t key) {
  bool refused = false;
  switch (key) {
    case 'S':
      refused = record.Get(player::SabotagedToday) != 0;
      break;
    case 'I':
      refused = record.Get(player::DiceGames) >= 3;
      break;
    case 'T':
      refused = record.Get(player::PayoffTaken) != 0;
      break;
    case 'P':
      refused = record.Get(player::PillTaken) != 0;
      break;
    case '$':
      refused = record.Get(player::MoneyOnGround) == 0 || record.Get(player::MoneyFound) != 0;
      break;
    case 'B':
      refused = record.Get(player::FoughtToday) != 0;
      break;
    default:
      break;
  }
  return refused ? kNoCommand : key;
}

void RunCommand(Visit& visit, uint8_t key) {
  Door& door = visit.door;
  switch (key) {
    case '$':
      FindMoney(visit);
      break;
    case 'T':
      TakePayoff(visit);
      break;
    case 'P':
      PopPill(visit);
      break;
    case 'S':
      Sabotage(visit);
      break;
    case 'I':
      DiceGame(visit);
      break;
    case 'A':
      Atm(visit);
      GotoXY(door, 1, 14);
      CommandPrompt(door, PromptType::kPocket, PromptFlag::kNewLine);
      break;
    case 'B':
      if (DeepAlleyFor(visit.Record.Get(player::Rank)) == DeepAlley::kThugs) {
        visit.Record.Set(player::FoughtToday, uint8_t{1});
        Fight(visit);
      }
      if (!visit.LeaveAlley) RedrawAlley(visit);
      break;
    case 'V':
      StatusScreen(visit);
      RedrawAlley(visit);
      break;
    default:
      break;
  }
}

}  // namespace

void AlleyMenu(Visit& visit, PromptType prompt_type, PromptFlag prompt_flag) {
  Door& door = visit.door;
  WriteLineRaw(door, "");
  PrintLine(door,
            "            `9[`!A`9]`3 ATM                           `9[`!T`9]`3 Take A Payoff");
  PrintLine(door, "            `9[`!S`9]`3 Sabotage A Cop                `9[`!P`9]`3 Pop A Pill");
  PrintLine(door, "            `9[`!I`9]`3 Illegal Gambling              `9[`!Q`9]`3 Quit To " +
                      ProperCase(visit.Modules.MenuName(visit.OwnEntry)));
  CommandPrompt(door, prompt_type, prompt_flag);
}

void RedrawAlley(Visit& visit) {
  ShowScreen(visit.door, "ALLEY");
  AlleyMenu(visit, PromptType::kAlias, PromptFlag::kNewLine);
}

void CommandLoop(Visit& visit) {
  Door& door = visit.door;
  for (;;) {
    if (!visit.TestMode()) CheckInbox(visit);
    door.HotKeyContext = KeyContext::kAlleyMenu;
    if (visit.LeaveAlley) return;
    uint8_t key = Allowed(visit.Record, ChooseKey(door, kMenuKeys));
    // A refused key does nothing at all: no message, no redraw.
    if (key == kNoCommand) continue;
    RunCommand(visit, key);
    if (key == 'Q' || visit.LeaveAlley) return;
    GotoXY(door, 1, kPromptRow);
    CommandPrompt(door, PromptType::kPocket, PromptFlag::kInPlace);
  }
}

}  // namespace keldo
