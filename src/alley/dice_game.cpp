#include "alley/dice_game.h"

#include <algorithm>
#include <string>

#include "alley/alley_menu.h"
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

constexpr int kGamesPerDay = 3;
constexpr int kBetRow = 10;  // the row under the rules where every game starts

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

void BackToAlley(Visit& visit) {
  ClearScreen(visit.door);
  ShowScreen(visit.door, "Alley");
  AlleyMenu(visit, PromptType::kAlias, PromptFlag::kNewLine);
}

// The dice as they lie; five equal dice win `multiplier` times the bet.
void ShowDice(Visit& visit, int32_t multiplier) {
  Door& door = visit.door;
  std::string line;
  for (uint8_t die : visit.Dice) line += "  " + NumTextPlain(die);
  PrintLine(door, line);
  bool all_equal = std::all_of(visit.Dice.begin(), visit.Dice.end(),
                               [&](uint8_t die) { return die == visit.Dice[0]; });
  if (!all_equal) return;
  int32_t win = multiplier * visit.Bet;
  WriteLineRaw(door, "");
  PrintLine(door, "  `!WOW!!!  You've won `0$" + NumText(win));
  AddTo(visit.Record, player::PocketMoney, win);
  visit.Record.Set(player::DiceWon, uint8_t{1});
  if (!visit.TestMode()) {
    AddNews(door, visit.Record.Get(player::Alias) + " `!has won the `$Dice Game`! in the alley");
  }
}

// Rolls again every die that does not show the number rolled for.
void Reroll(Visit& visit) {
  WriteLineRaw(visit.door, "");
  for (uint8_t& die : visit.Dice) {
    if (die != visit.DiceNumber) die = static_cast<uint8_t>(visit.random(6) + 1);
  }
}

// Asks for the number to roll for until it is 1..6, stepping back over what the field left.
void PickNumber(Visit& visit) {
  Door& door = visit.door;
  for (;;) {
    door.InputResult.clear();
    visit.DiceNumber = Saturate<int16_t>(WholeNumber(InputLine(door, 1)));
    if (visit.DiceNumber == 0) WriteRaw(door, "\x08");
    if (visit.DiceNumber > 6) WriteRaw(door, "\x08\x08");
    if (visit.DiceNumber >= 1 && visit.DiceNumber <= 6) break;
  }
  Reroll(visit);
}

// Reads the bet at the cursor until it is 0..99 and no more than the pocket money.  A bet above
// the pocket is answered on the bet's row; one of 100 or more is asked again without a word.
void ReadBet(Visit& visit) {
  Door& door = visit.door;
  do {
    door.InputResult.clear();
    visit.Bet = Saturate<int32_t>(WholeNumber(InputLine(door, 2)));
    int32_t pocket = visit.Record.Get(player::PocketMoney);
    if (visit.Bet > pocket) {
      auto width = static_cast<int>(NumText(pocket).size());
      GotoXY(door, width + 28, kBetRow);
      Print(door, "`!You don't have that much!  `3<`!10-4`3>");
      ReadKey(door);
      GotoXY(door, width + 22, kBetRow);
      ClearEol(door);
      GotoXY(door, width + 22, kBetRow);
      visit.Bet = 100;
    }
  } while (visit.Bet < 0 || visit.Bet >= 100);
}

// One game: the bet, then up to three rolls.  Returns false when the player bet 0.
bool PlayOneGame(Visit& visit) {
  Door& door = visit.door;
  PlayerRecord& record = visit.Record;
  AddTo(record, player::DiceGames, 1);
  Print(door, "  `3Make your bet [`0$" + NumText(record.Get(player::PocketMoney)) + "`3] [Game `!" +
                  NumText(record.Get(player::DiceGames)) + "`3 of `!3 `3] : ");
  ReadBet(visit);
  if (visit.Bet == 0) {
    AddTo(record, player::DiceGames, -1);
    return false;
  }
  // A win left standing by a visit that ended in the middle of a game would cost this game its
  // second and third roll.
  record.Set(player::DiceWon, uint8_t{0});
  AddTo(record, player::PocketMoney, -visit.Bet);
  TwoBlankLines(door);
  Print(door, "  `%1st Roll: ");
  for (uint8_t& die : visit.Dice) die = static_cast<uint8_t>(visit.random(6) + 1);
  ShowDice(visit, 100);
  if (record.Get(player::DiceWon) == 0) {
    WriteLineRaw(door, "");
    Print(door, "  `3Which number die would you like to roll for? : ");
    PickNumber(visit);
    WriteLineRaw(door, "");
    Print(door, "  `%2nd Roll: ");
    ShowDice(visit, 50);
  }
  if (record.Get(player::DiceWon) == 0) {
    WriteLineRaw(door, "");
    Print(door, "  `3Do you want to keep the same number? [`!Y`3/`!N`3] [`!Y`3] : ");
    if (AnsweredYes(static_cast<char>(ChooseKey(door, kYesNoKeys)))) {
      Reroll(visit);
    } else {
      Print(door, "  `3New Number: ");
      PickNumber(visit);
    }
    WriteLineRaw(door, "");
    Print(door, "  `%3rd Roll: ");
    ShowDice(visit, 25);
  }
  record.Set(player::DiceWon, uint8_t{0});
  if (record.Get(player::DiceGames) < kGamesPerDay) {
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
  Door& door = visit.door;
  PlayerRecord& record = visit.Record;
  visit.DiceNumber = 0;
  ClearScreen(door);
  ShowRules(door);
  // An empty pocket cannot bet; a negative one (a debt) counts as empty, or no bet at all
  // would ever be accepted.
  if (record.Get(player::PocketMoney) <= 0) {
    PrintLine(door, "  `3You should have some money in your pockets to play!  Go and get some!");
    Pause(door, "", PauseMode::kLinesAround);
    BackToAlley(visit);
    return;
  }
  bool played = false;
  do {
    played = PlayOneGame(visit);
  } while (played && record.Get(player::DiceGames) < kGamesPerDay);
  if (visit.Bet != 0) Pause(door, "", PauseMode::kLinesAround);
  BackToAlley(visit);
}

}  // namespace keldo
