/*
 * Plays an alley encounter in which a suspect offers money and the player accepts it or tries to
 * hold him. TakePayoff derives the offer from the rank once and hands that figure to one of two
 * helpers, so the sum shown is the sum credited. Both change the visit's record through AddTo,
 * which stops at a field's limits.
 */
#include "alley/payoff.h"

#include <string>

#include "base/saturate.h"
#include "base/text.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "game/prompts.h"
#include "game/visit.h"

namespace keldo {
namespace {

void LetHimGo(Visit& visit, int32_t offer) {
  Door& door = visit.door;
  PlayerRecord& record = visit.Record;
  TwoBlankLines(door);
  int rank = record.Get(player::Rank);
  // The added 1 rules out a free payoff: at rank 3 the draw is 0..5 and the loss 1..6.
  auto loss = static_cast<int32_t>(visit.random(static_cast<uint32_t>(rank * 2)) + 1);
  Print(door, "          `3You take the `0$" + NumText(offer));
  // One reading settles the cap, the wording and the charge: esteem 4 against a loss of 6 is
  // charged 4 and ends at 0.
  int16_t esteem = record.Get(player::Esteem);
  // A player cannot lose more esteem than he has; a negative esteem is left alone.
  if (esteem > 0 && esteem < loss) loss = esteem;
  if (esteem == 0) {
    PrintLine(door, "!");
  } else {
    PrintLine(door, "`3 but lose `!" + NumText(loss) + "`3 esteem!");
  }
  Pause(door, kPauseIndent, PauseMode::kLineBefore);
  if (esteem > 0) AddTo(record, player::Esteem, -loss);
  AddTo(record, player::PocketMoney, offer);
  ClearLines(door, 11, 17, 24);
}

void HoldHim(Visit& visit, int32_t offer) {
  Door& door = visit.door;
  TwoBlankLines(door);
  if (visit.random(2) == 0) {
    PrintLine(door, "          `3The guy drops the `0$" + NumText(offer) + "`3 and runs off!");
    AddTo(visit.Record, player::PocketMoney, offer);
  } else {
    PrintLine(door, "          `3The guy is just too slippery and gets away!");
  }
  Pause(door, kPauseIndent, PauseMode::kLineBefore);
  ClearLines(door, 11, 16, 24);
}

}  // namespace

void TakePayoff(Visit& visit) {
  ScopedWhere where(visit, "payoff");
  Door& door = visit.door;
  int32_t offer = visit.Record.Get(player::Rank) * 50;
  GotoXY(door, 11, 17);
  PrintLine(door, "`3You notice an unsavory character leaving the ATM and stop him.");
  PrintLine(door, "          He is very nervous and holds out `0$" + NumText(offer) +
                      "`3 to let him go.");
  WriteLineRaw(door, "");
  Print(door, "          Do you let him go? [`!Y`3/`!N`3]  [`!Y`3] : ");
  char answer = static_cast<char>(ChooseKey(door, kYesNoKeys));
  // Set before the branch, so the chance is spent whichever helper runs.
  visit.Record.Set(player::PayoffTaken, uint8_t{1});
  if (AnsweredYes(answer)) {
    LetHimGo(visit, offer);
  } else {
    HoldHim(visit, offer);
  }
}

}  // namespace keldo
