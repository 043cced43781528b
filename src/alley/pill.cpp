/*
 * Sells the player one pill whose effect is drawn at random, working directly on the visit's
 * record. The price is checked before the offer is made, and payment and the day's mark come last.
 * Three early returns skip that last step: too little money, a refusal and an overdose.
 */
#include "alley/pill.h"

#include <string>

#include "base/saturate.h"
#include "base/text.h"
#include "data/maintenance.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "game/prompts.h"
#include "game/visit.h"

namespace keldo {

void PopPill(Visit& visit) {
  ScopedWhere where(visit, "pill pusher");
  Door& door = visit.door;
  PlayerRecord& record = visit.Record;
  GotoXY(door, 11, 17);
  int32_t price = record.Get(player::Rank) * 10;
  if (price > record.Get(player::PocketMoney)) {
    PrintLine(door, "`3You find a drug pusher but realize you don't have enough money!");
    Pause(door, kPauseIndent, PauseMode::kLinesAround);
    ClearLines(door, 11, 17, 19);
    return;
  }
  PrintLine(door, "`3You meet up with a drug pusher who is selling pills for `0$" + NumText(price) +
                      "`3!");
  WriteLineRaw(door, "");
  Print(door, "          `3Do you buy one? [`!Y`3/`!N`3]  [`!Y`3] : ");
  if (!AnsweredYes(static_cast<char>(ChooseKey(door, kYesNoKeys)))) {
    ClearLines(door, 11, 17, 23);
    return;
  }
  TwoBlankLines(door);
  // Draws of 0..4 give no health but are still paid for; 5..20 are added as they stand.
  auto gain = static_cast<int32_t>(visit.random(21));
  if (gain >= 5) {
    PrintLine(door, "          `3You take the pill and gain `0" + NumText(gain) + "%`3 health!");
    AddTo(record, player::Health, gain);
    // Tested after the gain is stored, and strictly: with a maximum of 100, health 90 plus 10
    // stays at 100, while 90 plus 15 drops to 1.
    if (int32_t{record.Get(player::Health)} > visit.Settings.Get(maintenance::MaxHealth)) {
      record.Set(player::Health, int16_t{1});
      visit.LeaveAlley = true;
      return;
    }
  } else {
    PrintLine(door, "          `3You take the pill and see lots of `@P`!R`9E`0T`#T`$Y `3colors!");
  }
  Pause(door, kPauseIndent, PauseMode::kLinesAround);
  AddTo(record, player::PocketMoney, -price);
  record.Set(player::PillTaken, uint8_t{1});
  ClearLines(door, 11, 17, 23);
}

}  // namespace keldo
