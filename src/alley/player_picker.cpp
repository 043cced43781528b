/*
 * Shows a scrolling list of names taken from the player file. The whole list is copied before the
 * box is drawn, so scrolling works on strings in memory and a change to the file meanwhile does
 * not appear. Nothing is picked here: ESC just returns, and the caller learns no name from it.
 */
#include "alley/player_picker.h"

#include "base/text.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "door/screen_file.h"
#include "game/own_record.h"
#include "game/visit.h"

namespace keldo {
namespace {

constexpr int kShown = 10;                                       // names in the box at a time
constexpr std::string_view kBlankName = "                    ";  // 20 blanks

void ShowNobody(Door& door) {
  GotoXY(door, 32, 9);
  Print(door, "`3Sorry, no one is available at this time!");
  GotoXY(door, 32, 11);
  Print(door, "`9<`!10-4`9>");
  ReadKey(door);
  ClearLines(door, 32, 9, 11);
}

}  // namespace

std::vector<std::string> ListOtherPlayers(Visit& visit) {
  std::vector<std::string> names;
  uint8_t own_sex = visit.Record.Get(player::Sex);
  ScanBesideOwnRecord(visit, 0, [&](int, const PlayerRecord& record) {
    std::string alias = record.Get(player::Alias);
    if (!IsFreeSlot(record) && record.Get(player::Sex) != own_sex &&
        record.Get(player::PlayerNo) != visit.CurrentPlayer) {
      // The cut comes first and counts colour codes, so a coloured alias may show fewer than 20
      // visible characters.
      names.push_back(ShownText(alias.substr(0, 20)));
    }
    return true;
  });
  return names;
}

void PlayerPicker(Visit& visit) {
  ScopedWhere where(visit, "player picker");
  Door& door = visit.door;
  std::vector<std::string> names = ListOtherPlayers(visit);
  if (names.empty()) {
    ShowNobody(door);
    return;
  }
  ShowScreen(door, "BOX15");
  GotoXY(door, 29, 18);
  Print(door, "`6Use [ and ] keys");
  GotoXY(door, 31, 19);
  Print(door, "ESC to QUIT");
  int count = static_cast<int>(names.size());
  int top = 0;
  uint8_t key = 0;
  do {
    for (int j = 0; j < kShown; ++j) {
      int i = top + j;
      GotoXY(door, 27, 7 + j);
      Print(door, kBlankName);
      // The row is blanked first because a shorter name would leave the tail of the previous one
      // standing.
      GotoXY(door, 27, 7 + j);
      Print(door, "`!" + (i < count ? names[static_cast<size_t>(i)] : std::string(kBlankName)));
    }
    GotoXY(door, 42, 19);
    key = ChooseKey(door,
                    "\x1b"
                    "HP[]");
    if (key == 'P' || key == ']') ++top;
    if (key == 'H' || key == '[') --top;
    // Order matters: with 12 names top stops at 2, but with 4 this gives -6, which the next line
    // lifts to 0.
    if (count < top + kShown) top = count - kShown;
    if (top < 0) top = 0;
  } while (key != kEscape);
}

}  // namespace keldo
