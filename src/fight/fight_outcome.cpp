/*
 * Settles a finished fight on the player's record. FightReward draws amounts that rise with the
 * number of perps, while RunAwayLosses keeps drawing a kind of loss until one fits what the player
 * has. Both show the result and book it with AddTo.
 */
#include "fight/fight_outcome.h"

#include <string>

#include "base/saturate.h"
#include "base/text.h"
#include "door/door.h"
#include "door/door_output.h"
#include "game/visit.h"

namespace keldo {

void FightReward(Visit& visit, const FightState& fight) {
  Door& door = visit.door;
  WriteLineRaw(door, "");
  int hours = 0;
  // One perp brings 1..3 hours, three bring 5..9; another count leaves hours at 0.
  switch (fight.PerpCount) {
    case 1:
      hours = static_cast<int>(visit.random(3)) + 1;
      break;
    case 2:
      hours = static_cast<int>(visit.random(4)) + 3;
      break;
    case 3:
      hours = static_cast<int>(visit.random(5)) + 5;
      break;
    default:
      break;
  }
  Print(door, "  `3You gain `!" + NumText(hours) + "`3 hours experience and `!");
  AddTo(visit.Record, player::TotalHours, hours);
  int esteem = static_cast<int>(visit.random(2)) + fight.PerpCount;
  Print(door, NumText(esteem) + "`3 self-esteem!");
  AddTo(visit.Record, player::Esteem, esteem);
  WriteLineRaw(door, "");
  Pause(door, "", PauseMode::kLinesAround);
}

void RunAwayLosses(Visit& visit) {
  constexpr int kTries = 11;
  PlayerRecord& record = visit.Record;
  int hours = record.Get(player::TotalHours);
  int esteem = record.Get(player::Esteem);
  bool exempt = record.Get(player::LossExemptA) != 0 || record.Get(player::LossExemptB) != 0;
  // The exemption only saves the draws: a player with 0 hours and 0 esteem has all eleven turned
  // down below and loses nothing either.
  if (hours + esteem == 0 && exempt) return;
  // The tries are bounded because a fitting draw may not come: with 1 hour and no esteem only a
  // draw of 0 fits, so about 13 such players in 100 get away without a loss.
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // Draws of 4 and 5 count as 2 and 3: a player who runs loses esteem more often than hours.
    uint32_t k = visit.random(6);
    if (k >= 4) k -= 2;
    std::string_view text;
    Field<int16_t> field = player::TotalHours;
    int loss = 0;
    if (k == 0 && hours != 0) {
      text = "  `@You lose `!1`@ hour of experience!";
      loss = 1;
    } else if (k == 1 && hours >= 2) {
      text = "  `@You lose `!2`@ hours of experience!";
      loss = 2;
    } else if (k == 2 && esteem != 0) {
      text = "  `@You lose `!1`@ self-esteem point!";
      field = player::Esteem;
      loss = 1;
    } else if (k == 3 && esteem >= 2) {
      text = "  `@You lose `!2`@ self-esteem points!";
      field = player::Esteem;
      loss = 2;
    } else {
      continue;
    }
    PrintLine(visit.door, text);
    AddTo(record, field, -loss);
    return;
  }
}

}  // namespace keldo
