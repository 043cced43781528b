#include "alley/sabotage.h"

#include <string>

#include "alley/player_picker.h"
#include "base/text.h"
#include "data/player_file.h"
#include "data/player_scan.h"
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
  return "SABOTAGE." + NumTextPlain(index);
}

// One 'S': the name search and the sale.  Nothing of it outlives the visit.
class SabotageVisit {
 public:
  explicit SabotageVisit(Visit& visit) : visit_(visit), door_(visit.door) {}

  void Run();

 private:
  PlayerRecord& record() { return visit_.Record; }
  void HitUp();
  void FindNextPlayer();
  void SellSabotage();

  Visit& visit_;
  Door& door_;
  std::string TypedName;
  int SearchCursor = -1;  // the record index last examined
  bool SkipSelf = false;
  bool Found = false;
  std::string OwnAlias;
  std::string TargetAlias;
};

void SabotageVisit::Run() {
  ClearScreen(door_);
  WriteLineRaw(door_, "");
  PrintLine(door_, "  `3You find some punks who will say they were beat up by another cop!");
  WriteLineRaw(door_, "");
  PrintLine(door_, "  `3Which cop? :");
  PlayerPicker(visit_);
  do {
    GotoXY(door_, 16, 4);
    TargetAlias.clear();
    HitUp();
  } while (!Found && !TypedName.empty());
}

// Continues the search after SearchCursor: the next record whose alias, without its colour
// codes and in capitals, holds the typed name.  The player's own record (the first with his
// exact alias) is passed over once.  Records are read into the scan's own buffer, so the
// player's record stays where it is.
void SabotageVisit::FindNextPlayer() {
  std::string wanted = UpperCase(TypedName);
  Found = false;
  ScanPlayers(door_, visit_.PlayerFileName, SearchCursor + 1,
              [&](int index, const PlayerRecord& other) {
                SearchCursor = index;
                std::string alias = other.Get(player::Alias);
                Found = UpperCase(StripCodes(alias)).find(wanted) != std::string::npos;
                if (SkipSelf && alias == OwnAlias) {
                  Found = false;
                  SkipSelf = false;
                }
                if (Found) TargetAlias = alias.substr(0, 30);
                return !Found;
              });
}

void SabotageVisit::HitUp() {
  bool retry = false;
  do {
    retry = false;
    ClearEol(door_);
    TypedName = InputWord(door_);
    if (TypedName.empty()) return;
    OwnAlias = record().Get(player::Alias);
    WritePlayerRecord(door_, visit_.PlayerFileName, visit_.CurrentPlayer, record());
    SkipSelf = true;
    SearchCursor = -1;
    uint8_t answer = 'x';
    do {
      FindNextPlayer();
      ReadPlayerRecord(door_, visit_.PlayerFileName, visit_.CurrentPlayer, record());
      if (!Found) break;
      GotoXY(door_, 36, 4);
      ClearEol(door_);
      Print(door_, "`3You Mean " + TargetAlias + "`3?  `9[`!Y`3/`!N`9] `3: ");
      answer = ChooseKey(door_, "NY");
      if (answer == 'Y' && FileExists(door_.files, SabotageMarkerName(SearchCursor))) {
        answer = 'N';
        GotoXY(door_, 36, 4);
        Print(door_, "  `!" + TargetAlias + "`3 is beyond reproach!");
        ReadKey(door_);
      } else if (answer == 'Y') {
        SellSabotage();
        return;
      }
    } while (answer != 'Y');
    if (!Found) {
      retry = true;
      GotoXY(door_, 16, 4);
      TypedName.clear();
    }
  } while (!Found || retry);
}

// The three levels for the cop at SearchCursor.  "Q" leaves without cost.
void SabotageVisit::SellSabotage() {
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
  record().Set(player::PocketMoney, record().Get(player::PocketMoney) - cost);
  record().Set(player::SabotagedToday, uint8_t{1});
  WriteSabotageNotice(visit_, SearchCursor, level);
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
  SabotageVisit(visit).Run();
}

}  // namespace keldo
