#include "alley/command_loop.h"

#include <string>

#include "alley/alley_menu.h"
#include "alley/alley_run.h"
#include "alley/atm.h"
#include "alley/dice_game.h"
#include "alley/found_money.h"
#include "alley/payoff.h"
#include "alley/pill.h"
#include "alley/sabotage.h"
#include "data/game_tables.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_modes.h"
#include "door/door_output.h"
#include "fight/fight.h"
#include "game/prompts.h"
#include "game/visit.h"
#include "messages/inbox.h"
#include "status/status_screen.h"

namespace keldo {
namespace {

// How the screen is put back after a command, before the prompt comes back at kPromptRow.
enum class Redraw {
  kNothing,       // the command wrote below the menu
  kAtmPrompt,     // the long prompt at row 14 first
  kAlley,         // the alley picture and the menu, unless the player must leave
  kClearedAlley,  // the same on a screen cleared first
};

void DeepIntoTheAlley(Visit& visit, AlleyRun& /*run*/) {
  if (DeepAlleyFor(visit.Record.Get(player::Rank)) != DeepAlley::kThugs) return;
  visit.Record.Set(player::FoughtToday, uint8_t{1});
  Fight(visit, StatusScreen);
}

// One command of the alley.  `used_up` tells whether the player has had what the key stands
// for today; such a key does nothing at all.
struct Command {
  char key;
  bool (*used_up)(const PlayerRecord& record);
  void (*run)(Visit& visit, AlleyRun& run);
  Redraw redraw;
};

// The menu's six keys and three it does not show: '$' the money by the dice table, 'B' deep
// into the alley, 'V' the status screen.
constexpr Command kCommands[] = {
    {'$',
     [](const PlayerRecord& r) {
       return r.Get(player::MoneyOnGround) == 0 || r.Get(player::MoneyFound) != 0;
     },
     [](Visit& visit, AlleyRun&) { FindMoney(visit); }, Redraw::kNothing},
    {'A', nullptr, [](Visit& visit, AlleyRun& run) { Atm(visit, run); }, Redraw::kAtmPrompt},
    {'B', [](const PlayerRecord& r) { return r.Get(player::FoughtToday) != 0; }, DeepIntoTheAlley,
     Redraw::kAlley},
    {'I', [](const PlayerRecord& r) { return r.Get(player::DiceGames) >= kDiceGamesPerDay; },
     [](Visit& visit, AlleyRun&) { DiceGame(visit); }, Redraw::kClearedAlley},
    {'P', [](const PlayerRecord& r) { return r.Get(player::PillTaken) != 0; },
     [](Visit& visit, AlleyRun&) { PopPill(visit); }, Redraw::kNothing},
    {'Q', nullptr, [](Visit&, AlleyRun&) {}, Redraw::kNothing},
    {'S', [](const PlayerRecord& r) { return r.Get(player::SabotagedToday) != 0; },
     [](Visit& visit, AlleyRun&) { Sabotage(visit); }, Redraw::kClearedAlley},
    {'T', [](const PlayerRecord& r) { return r.Get(player::PayoffTaken) != 0; },
     [](Visit& visit, AlleyRun&) { TakePayoff(visit); }, Redraw::kNothing},
    {'V', nullptr, [](Visit& visit, AlleyRun&) { StatusScreen(visit); }, Redraw::kAlley},
};

std::string MenuKeys() {
  std::string keys;
  for (const Command& command : kCommands) keys += command.key;
  return keys;
}

const Command* CommandFor(uint8_t key) {
  for (const Command& command : kCommands) {
    if (command.key == static_cast<char>(key)) return &command;
  }
  return nullptr;
}

void PutBack(Visit& visit, Redraw redraw) {
  Door& door = visit.door;
  switch (redraw) {
    case Redraw::kNothing:
      break;
    case Redraw::kAtmPrompt:
      GotoXY(door, 1, 14);
      CommandPrompt(door, PromptType::kPocket, PromptFlag::kNewLine);
      break;
    case Redraw::kClearedAlley:
      if (visit.LeaveAlley) break;
      ClearScreen(door);
      RedrawAlley(visit);
      break;
    case Redraw::kAlley:
      if (!visit.LeaveAlley) RedrawAlley(visit);
      break;
  }
}

}  // namespace

void CommandLoop(Visit& visit) {
  Door& door = visit.door;
  const std::string menu_keys = MenuKeys();
  AlleyRun run;
  for (;;) {
    if (!visit.TestMode()) CheckInbox(visit);
    if (visit.LeaveAlley) return;
    uint8_t key;
    {
      ScopedKeyContext keys(door, KeyContext::kAlleyMenu);
      key = ChooseKey(door, menu_keys);
    }
    const Command* command = CommandFor(key);
    // A key used up for today does nothing at all: no message, no redraw.
    if (command->used_up != nullptr && command->used_up(visit.Record)) continue;
    command->run(visit, run);
    PutBack(visit, command->redraw);
    if (command->key == 'Q' || visit.LeaveAlley) return;
    GotoXY(door, 1, kPromptRow);
    CommandPrompt(door, PromptType::kPocket, PromptFlag::kInPlace);
  }
}

}  // namespace keldo
