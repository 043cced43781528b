/*
 * Plays the fist fight as a loop that draws the scene, reads one key and acts on it, with the
 * FightState and the player's record carried from round to round. An exchange rolls both sides'
 * blows first and then lets them land in an order drawn by chance. Two flags end the loop:
 * FightOver once every perp is down, and LeaveAlley when the player is beaten or runs, which also
 * outlives the fight and ends the visit to the alley. Escaping on track shoes returns directly and
 * sets neither.
 */
#include "fight/fight.h"

#include <string>

#include "base/saturate.h"
#include "base/text.h"
#include "data/game_tables.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_modes.h"
#include "door/door_output.h"
#include "fight/fight_blows.h"
#include "fight/fight_outcome.h"
#include "fight/fight_state.h"
#include "game/visit.h"

namespace keldo {
namespace {

// Enter and blank punch like 'P' and 'S'; a digit picks an item.
constexpr std::string_view kFightKeys = "\r 0123456789CPSV";
constexpr int kTwinkieHealth = 15;
// After two blanks and the four columns of "(0) ", a name padded to this width puts the right-hand
// item 23 columns in. A longer name is cut.
constexpr size_t kLeftItemWidth = 17;

void BlankLine(Door& door) {
  WriteLineRaw(door, "");
}

void ShowFighters(Visit& visit, const FightState& fight) {
  Door& door = visit.door;
  BlankLine(door);
  PrintLine(door, "  `0" + ShownText(visit.Record.Get(player::Alias)) + "`3 (`!" +
                      NumText(visit.Record.Get(player::Health)) + "`3)");
  for (int i = 0; i < fight.PerpCount; ++i) {
    if (fight.PerpHealth[i] > 0) {
      PrintLine(door, "  `@Perpetrator `3(`!" + NumText(fight.PerpHealth[i]) + "`3)");
    }
  }
}

// Lists the twinkies and track shoes of the pocket, two to a line, numbered from 0.
void ShowFightItems(Visit& visit, FightState& fight) {
  Door& door = visit.door;
  // Counted afresh from the pocket at each draw, so the digits match the list on the screen after
  // an item was used.
  fight.FightItemCount = 0;
  for (size_t slot = 0; slot < player::kPocketSlots; ++slot) {
    uint8_t item = visit.Record.Get(player::Pocket(slot));
    if (item == kTwinkieItem || item == kTrackShoesItem) {
      fight.FightItems[static_cast<size_t>(fight.FightItemCount++)] = item;
    }
  }
  if (fight.FightItemCount == 0) return;
  BlankLine(door);
  for (int n = 0; n < fight.FightItemCount; ++n) {
    std::string number = std::to_string(n);
    std::string name = ItemName(fight.FightItems[static_cast<size_t>(n)]);
    std::string item = n % 2 == 0 ? "  " : "";
    if (n % 2 == 0) name.resize(kLeftItemWidth, ' ');
    item.append("`3(`!").append(number).append("`3) `%").append(name);
    Print(door, item);
    // Ends the line after a right-hand item and after the last one: with three items, after n = 1
    // and n = 2.
    if (n % 2 == 1 || n == fight.FightItemCount - 1) WriteLineRaw(door, "");
  }
}

void ShowFightOptions(Visit& visit) {
  Door& door = visit.door;
  BlankLine(door);
  PrintLine(door, "  `3(`!P`3) Punch!");
  PrintLine(door, "  `3(`!C`3) Call For Backup");
  BlankLine(door);
  Print(door,
        "  `3Your shot `!" + ShownText(visit.Record.Get(player::Alias)) + "`7 V`3 [`!P`3] : ");
}

// Using an item rolls no blows, so the perps get no strike in return. The caller must have checked
// n against FightItemCount, since it indexes the list directly.
void UseFightItem(Visit& visit, FightState& fight, int n) {
  Door& door = visit.door;
  uint8_t item = fight.FightItems[static_cast<size_t>(n)];
  BlankLine(door);
  if (item == kTwinkieItem) {
    PrintLine(door, "  `!You chow down a twinkie and gain 15% Health!");
    AddTo(visit.Record, player::Health, kTwinkieHealth);
  } else {
    fight.Fled = true;
    PrintLine(door, "  `0You high tail it out of there on your fast track shoes!");
    Pause(door, "", PauseMode::kLinesAround);
  }
  --fight.FightItemCount;
  // Empties the first slot holding this kind of item, which need not be the one listed under n:
  // with twinkies in slots 0 and 3, choosing either clears slot 0. Two items of a kind are
  // interchangeable, so only the number left matters.
  for (size_t slot = 0; slot < player::kPocketSlots; ++slot) {
    if (visit.Record.Get(player::Pocket(slot)) == item) {
      visit.Record.Set(player::Pocket(slot), static_cast<uint8_t>(kEmptySlot));
      break;
    }
  }
}

// The perps strike first: the player answers only if he can still stand.
void PerpsFirst(Visit& visit, FightState& fight) {
  RollDamage(visit, fight);
  PerpsStrike(visit, fight);
  // The player's blows are already rolled by now; once he is beaten they must not land, nor may a
  // reward follow.
  if (visit.LeaveAlley) return;
  PlayerStrikes(visit, fight);
  if (fight.FightOver) FightReward(visit, fight);
}

// The player strikes first: the perps answer only if one is left standing.
void PlayerFirst(Visit& visit, FightState& fight) {
  RollDamage(visit, fight);
  PlayerStrikes(visit, fight);
  if (fight.FightOver) {
    FightReward(visit, fight);
  } else {
    PerpsStrike(visit, fight);
  }
}

void Exchange(Visit& visit, FightState& fight) {
  Door& door = visit.door;
  BlankLine(door);
  // Only the draw of 4, one value in five, gives the perps the first strike. PerpType merely picks
  // the text: 25 gives the right cross.
  if (visit.random(5) == 4) {
    PrintLine(door, fight.PerpType <= 7 ? "  `!The Perp lets out a fierce salvo!"
                                        : "  `!You are surprised by the perps quickness!");
    PerpsFirst(visit, fight);
  } else {
    PrintLine(door, fight.PerpType <= 20   ? "  `3You charge the perp and give him an uppercut!"
                    : fight.PerpType <= 40 ? "  `3You nail him with a right cross!"
                                           : "  `3A one-two punch knocks him down!");
    PlayerFirst(visit, fight);
  }
}

void RunAway(Visit& visit, FightState& fight) {
  Door& door = visit.door;
  BlankLine(door);
  PrintLine(door, "  `3You realize you can't handle these thugs and you run");
  PrintLine(door, "  like a jackrabbit out into the street!");
  fight.RanAway = true;
  RunAwayLosses(visit);
  visit.LeaveAlley = true;
  Pause(door, "", PauseMode::kLinesAround);
}

void FightLoop(Visit& visit, FightState& fight, const StatusView& show_status) {
  Door& door = visit.door;
  for (int i = 0; i < fight.PerpCount; ++i) {
    fight.PerpHealth[i] = 100;
    fight.PerpDown[i] = false;
  }
  // A digit that names no item is ignored without drawing the fight again.
  bool ignored = false;
  while (!visit.LeaveAlley && !fight.FightOver) {
    if (!ignored) {
      ShowFighters(visit, fight);
      ShowFightItems(visit, fight);
      ShowFightOptions(visit);
    }
    char key = static_cast<char>(ChooseKey(door, kFightKeys));
    // With two items listed, '0' and '1' pass and '2' is ignored. The count is the one
    // ShowFightItems made at the last draw.
    ignored = key >= '0' && key <= '9' && key - '0' >= fight.FightItemCount;
    if (ignored) continue;
    PrintLine(door, std::string(1, key));
    if (key >= '0' && key <= '9') {
      UseFightItem(visit, fight, key - '0');
      if (fight.Fled) {
        fight.Fled = false;
        return;
      }
    } else if (key == 'C') {
      RunAway(visit, fight);
      return;
    } else if (key == 'V') {
      // Calling an empty std::function throws, so without a status view 'V' just clears the screen
      // and the fight is drawn again.
      if (show_status) show_status(visit);
      ClearScreen(door);
    } else {
      Exchange(visit, fight);
    }
  }
}

}  // namespace

void Fight(Visit& visit, const StatusView& show_status) {
  ScopedWhere where(visit, "fight");
  Door& door = visit.door;
  ClearScreen(door);
  PrintLine(door, "  `3You step deep into the Alley and `!2 `3thugs jump you!");
  PrintLine(door, "  You don't even have time to draw your weapon.  Looks like a fist fight!");
  ScopedKeyContext keys(door, KeyContext::kLineEditor);
  FightState fight;
  fight.PerpType = static_cast<int>(visit.random(60)) + 1;
  Print(door, "`0");
  fight.PerpCount = 2;
  FightLoop(visit, fight, show_status);
}

}  // namespace keldo
