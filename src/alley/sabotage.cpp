#include "alley/sabotage.h"

#include <string>

#include "alley/name_search.h"
#include "alley/player_picker.h"
#include "base/game_files.h"
#include "base/text.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "door/screen_file.h"
#include "game/visit.h"
#include "messages/message_file.h"

namespace keldo {
namespace {

// The marker that protects player `index` from sabotage (this module only tests for it).
std::string SabotageMarkerName(int index) {
  return NameFor(game_file::kSabotaged, index);
}

// One 'S': the name search and the sale.  Nothing of it outlives the visit.
class SabotageVisit {
 public:
  explicit SabotageVisit(Visit& visit) : visit_(visit), door_(visit.door) {}

  void Run();

 private:
  PlayerRecord& record() { return visit_.Record; }
  bool OfferMatches(const std::string& typed);
  void SellSabotage(int victim);

  Visit& visit_;
  Door& door_;
};

void SabotageVisit::Run() {
  ClearScreen(door_);
  WriteLineRaw(door_, "");
  PrintLine(door_, "  `3You find some punks who will say they were beat up by another cop!");
  WriteLineRaw(door_, "");
  PrintLine(door_, "  `3Which cop? :");
  PlayerPicker(visit_);
  // A name is asked for until the player types none or buys a sabotage.
  for (;;) {
    GotoXY(door_, 16, 4);
    ClearEol(door_);
    std::string typed = InputWord(door_);
    if (typed.empty() || OfferMatches(typed)) return;
  }
}

// Offers the cops whose names hold `typed`, one at a time in file order, until the player takes
// one (then the sale follows and the answer is true) or none is left.
bool SabotageVisit::OfferMatches(const std::string& typed) {
  NameSearch search(visit_, typed);
  for (int found = search.FindNext(-1); found >= 0; found = search.FindNext(found)) {
    GotoXY(door_, 36, 4);
    ClearEol(door_);
    Print(door_, "`3You Mean " + search.found_alias() + "`3?  `9[`!Y`3/`!N`9] `3: ");
    if (ChooseKey(door_, "NY") != 'Y') continue;
    if (FileExists(door_.files, SabotageMarkerName(found))) {
      GotoXY(door_, 36, 4);
      Print(door_, "  `!" + search.found_alias() + "`3 is beyond reproach!");
      ReadKey(door_);
      continue;
    }
    SellSabotage(found);
    return true;
  }
  return false;
}

// The three levels for the cop at record `victim`.  "Q" leaves without cost.
void SabotageVisit::SellSabotage(int victim) {
  ClearLines(door_, 25, 6, 21);
  GotoXY(door_, 1, 6);
  int32_t rank = record().Get(player::Rank);
  PrintLine(door_, "  `3(`!1`3) `0$" + NumText(rank * 100) + "`3 Sabotage");
  PrintLine(door_, "  `3(`!2`3) `0$" + NumText(rank * 200) + "`3 Sabotage");
  PrintLine(door_, "  `3(`!3`3) `0$" + NumText(rank * 300) + "`3 Sabotage");
  PrintLine(door_, "  `3(`!Q`3) Quit");
  WriteLineRaw(door_, "");
  int32_t level = 0;
  int32_t cost = 0;
  do {
    GotoXY(door_, 1, 11);
    Print(door_, "  Which sabotage? [`0$" + NumText(record().Get(player::PocketMoney)) + "`3] : ");
    uint8_t key = ChooseKey(door_, "123Q");
    if (key == 'Q') return;
    level = key - '0';
    cost = level * rank * 100;
    if (cost > record().Get(player::PocketMoney)) {
      TwoBlankLines(door_);
      PrintLine(door_, "  `3You don't have enough money!");
      Pause(door_, "", PauseMode::kLinesAround);
      ClearLines(door_, 1, 13, 15);
    }
  } while (cost > record().Get(player::PocketMoney));
  // Charged once the notice is written: a notice that cannot be written costs nothing.
  WriteSabotageNotice(visit_, victim, level);
  record().Set(player::PocketMoney, record().Get(player::PocketMoney) - cost);
  record().Set(player::SabotagedToday, uint8_t{1});
  TwoBlankLines(door_);
  Print(door_, "  `3Your evil deed has been done");
  auto loss = static_cast<int32_t>(visit_.random(static_cast<uint32_t>(rank))) + 2 * level;
  int16_t esteem = record().Get(player::Esteem);
  if (loss > esteem) {
    PrintLine(door_, "!");
  } else {
    PrintLine(door_, " but you lose `!" + NumText(loss) + "`3 esteem!");
    record().Set(player::Esteem, static_cast<int16_t>(esteem - loss));
  }
  Pause(door_, "", PauseMode::kLinesAround);
}

}  // namespace

void Sabotage(Visit& visit) {
  ScopedWhere where(visit, "sabotage");
  SabotageVisit(visit).Run();
}

}  // namespace keldo
