#include "alley/found_money.h"

#include <string>

#include "base/saturate.h"
#include "base/text.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "game/prompts.h"
#include "game/visit.h"

namespace keldo {

void FindMoney(Visit& visit) {
  ScopedWhere where(visit, "found money");
  Door& door = visit.door;
  PlayerRecord& record = visit.Record;
  GotoXY(door, 11, 17);
  PrintLine(door, "`3You pick up a roll of money on the ground next to the dice table");
  WriteLineRaw(door, "");
  Print(door, "          `3Do you keep it? [`!Y`3/`!N`3]  [`!Y`3] : ");
  char answer = static_cast<char>(ChooseKey(door, kYesNoKeys));
  TwoBlankLines(door);
  if (AnsweredYes(answer)) {
    int rank = record.Get(player::Rank);
    auto amount = static_cast<int32_t>((visit.random(121) + 60) * static_cast<uint32_t>(rank));
    // The loss is a byte: a rank above the game's ten stops it at 255 rather than wrapping.
    uint8_t loss = Saturate<uint8_t>(amount / 60);
    // Esteem ends at 0 at worst: a smaller (or negative) esteem is first raised to the loss.
    if (loss > record.Get(player::Esteem)) record.Set(player::Esteem, int16_t{loss});
    PrintLine(door, "          `3You pocket `0$" + NumText(amount) + " `3but lose `!" +
                        NumText(loss) + "`3 esteem!");
    AddTo(record, player::PocketMoney, amount);
    AddTo(record, player::Esteem, -loss);
  } else {
    PrintLine(door, "          `3You have done a good deed and gain `!1`3 hour of work!");
    AddTo(record, player::BonusHours, 1);
  }
  record.Set(player::MoneyFound, uint8_t{1});
  Pause(door, kPauseIndent, PauseMode::kLineBefore);
  ClearLines(door, 11, 17, 23);
}

}  // namespace keldo
