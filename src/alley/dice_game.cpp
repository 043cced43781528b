#include "alley/dice_game.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/saturate.h"
#include "base/text.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "door/screen_file.h"
#include "game/prompts.h"
#include "game/visit.h"
#include "messages/news.h"

namespace keldo {
namespace {

constexpr int kBetRow = 10;  // the row under the rules where every game starts

// One stay at the table ('I'): the dice and the bet live as long as the player stays.
struct DiceTable {
  Visit& visit;
  std::array<uint8_t, 5> Dice{};  // dice 1..5 at index 0..4, each 1..6 once rolled
  int16_t DiceNumber = 0;         // the number rolled for
  int32_t Bet = 0;                // the current game's bet, 0..99
};

void ShowRules(Door& door) {
  PrintLine(door, "  `$Snake Eyes says, `%\"You've got 5 die and you have to get all of");
  PrintLine(door, "  them to match after 3 rolls.  After the first roll, you pick which");
  PrintLine(door, "  number you want to roll for based on whatever suits your fancy.");
  PrintLine(door, "  You keep the dice that come up your number and roll the other dice.\"");
  WriteLineRaw(door, "");
  PrintLine(door, "  `%1st Roll = `0100 `3times your bet if all `05`3 the same.");
  PrintLine(door, "  `%2nd Roll = `0 50 `3times your bet if all `05`3 the same.");
  PrintLine(door, "  `%3rd Roll = `0 25 `3times your bet if all `05`3 the same.");
  WriteLineRaw(door, "");
}

// The dice as they lie; five equal dice win `multiplier` times the bet.
void ShowDice(DiceTable& table, int32_t multiplier) {
  Visit& visit = table.visit;
  Door& door = visit.door;
  std::string line;
  for (uint8_t die : table.Dice) line += "  " + NumTextPlain(die);
  PrintLine(door, line);
  bool all_equal = std::all_of(table.Dice.begin(), table.Dice.end(),
                               [&](uint8_t die) { return die == table.Dice[0]; });
  if (!all_equal) return;
  int32_t win = multiplier * table.Bet;
  WriteLineRaw(door, "");
  PrintLine(door, "  `!WOW!!!  You've won `0$" + NumText(win));
  AddTo(visit.Record, player::PocketMoney, win);
  visit.Record.Set(player::DiceWon, uint8_t{1});
  if (!visit.TestMode()) {
    AddNews(door, visit.Record.Get(player::Alias) + " `!has won the `$Dice Game`! in the alley");
  }
}

// Rolls again every die that does not show the number rolled for.
void Reroll(DiceTable& table) {
  Visit& visit = table.visit;
  WriteLineRaw(visit.door, "");
  for (uint8_t& die : table.Dice) {
    if (die != table.DiceNumber) die = static_cast<uint8_t>(visit.random(6) + 1);
  }
}

// Asks for the number to roll for until it is 1..6, stepping back over what the field left.
void PickNumber(DiceTable& table) {
  Visit& visit = table.visit;
  Door& door = visit.door;
  for (;;) {
    table.DiceNumber = Saturate<int16_t>(WholeNumber(InputLine(door, 1)));
    if (table.DiceNumber == 0) WriteRaw(door, "\x08");
    if (table.DiceNumber > 6) WriteRaw(door, "\x08\x08");
    if (table.DiceNumber >= 1 && table.DiceNumber <= 6) break;
  }
  Reroll(table);
}

// Reads the bet at the cursor until it is 0..99 and no more than the pocket money.  A bet above
// the pocket is answered on the bet's row; one of 100 or more is asked again without a word.
void ReadBet(DiceTable& table) {
  Visit& visit = table.visit;
  Door& door = visit.door;
  do {
    table.Bet = Saturate<int32_t>(WholeNumber(InputLine(door, 2)));
    int32_t pocket = visit.Record.Get(player::PocketMoney);
    if (table.Bet > pocket) {
      auto width = static_cast<int>(NumText(pocket).size());
      GotoXY(door, width + 28, kBetRow);
      Print(door, "`!You don't have that much!  `3<`!10-4`3>");
      ReadKey(door);
      GotoXY(door, width + 22, kBetRow);
      ClearEol(door);
      GotoXY(door, width + 22, kBetRow);
      table.Bet = 100;
    }
  } while (table.Bet < 0 || table.Bet >= 100);
}

// One game: the bet, then up to three rolls.  Returns false when the player bet 0.
bool PlayOneGame(DiceTable& table) {
  Visit& visit = table.visit;
  Door& door = visit.door;
  PlayerRecord& record = visit.Record;
  AddTo(record, player::DiceGames, 1);
  Print(door, "  `3Make your bet [`0$" + NumText(record.Get(player::PocketMoney)) + "`3] [Game `!" +
                  NumText(record.Get(player::DiceGames)) + "`3 of `!3 `3] : ");
  ReadBet(table);
  if (table.Bet == 0) {
    AddTo(record, player::DiceGames, -1);
    return false;
  }
  // A win left standing by a visit that ended in the middle of a game would cost this game its
  // second and third roll.
  record.Set(player::DiceWon, uint8_t{0});
  AddTo(record, player::PocketMoney, -table.Bet);
  TwoBlankLines(door);
  Print(door, "  `%1st Roll: ");
  for (uint8_t& die : table.Dice) die = static_cast<uint8_t>(visit.random(6) + 1);
  ShowDice(table, 100);
  if (record.Get(player::DiceWon) == 0) {
    WriteLineRaw(door, "");
    Print(door, "  `3Which number die would you like to roll for? : ");
    PickNumber(table);
    WriteLineRaw(door, "");
    Print(door, "  `%2nd Roll: ");
    ShowDice(table, 50);
  }
  if (record.Get(player::DiceWon) == 0) {
    WriteLineRaw(door, "");
    Print(door, "  `3Do you want to keep the same number? [`!Y`3/`!N`3] [`!Y`3] : ");
    if (AnsweredYes(static_cast<char>(ChooseKey(door, kYesNoKeys)))) {
      Reroll(table);
    } else {
      Print(door, "  `3New Number: ");
      PickNumber(table);
    }
    WriteLineRaw(door, "");
    Print(door, "  `%3rd Roll: ");
    ShowDice(table, 25);
  }
  record.Set(player::DiceWon, uint8_t{0});
  if (record.Get(player::DiceGames) < kDiceGamesPerDay) {
    WriteLineRaw(door, "");
    Print(door, "  `3<`!10-4`3>");
    ReadKey(door);
    ClearLines(door, 3, kBetRow, 24);
    GotoXY(door, 1, kBetRow);
  }
  return true;
}

}  // namespace

void DiceGame(Visit& visit) {
  ScopedWhere where(visit, "dice game");
  Door& door = visit.door;
  PlayerRecord& record = visit.Record;
  DiceTable table{visit};
  ClearScreen(door);
  ShowRules(door);
  // An empty pocket cannot bet; a negative one (a debt) counts as empty, or no bet at all
  // would ever be accepted.
  if (record.Get(player::PocketMoney) <= 0) {
    PrintLine(door, "  `3You should have some money in your pockets to play!  Go and get some!");
    Pause(door, "", PauseMode::kLinesAround);
    return;
  }
  bool played = false;
  do {
    played = PlayOneGame(table);
  } while (played && record.Get(player::DiceGames) < kDiceGamesPerDay);
  if (table.Bet != 0) Pause(door, "", PauseMode::kLinesAround);
}

}  // namespace keldo
