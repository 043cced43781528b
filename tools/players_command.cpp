/*
 * Lists the player file, one line of text for each record the scan hands over. The lines gather in
 * a string during the guarded run and are printed only when it ended well, so an error leaves no
 * half list on the output.
 */
#include <cstdio>

#include "base/game_files.h"
#include "base/text.h"
#include "commands.h"
#include "data/daily_flags.h"
#include "data/game_tables.h"
#include "data/player_scan.h"
#include "game_dir.h"
#include "game_owner.h"
#include "people_text.h"
#include "player_update.h"

namespace keldo::admin {
namespace {

// A text of 5 characters in a width of 13 gets 8 blanks in front. A longer one is returned uncut;
// the test also keeps the unsigned subtraction from wrapping.
std::string RightAligned(const std::string& text, size_t width) {
  return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

}  // namespace

int RunPlayers(const std::vector<std::string>& args, CommandIo& io) {
  OwnerScope owner;  // the locks made meanwhile are the game's user's
  if (!owner.Enter(args[0], io.err)) return 1;
  if (!CheckGameFile(args[0], game_file::kPlayers.name, io.err)) return 1;
  GameDir game(args[0]);
  std::string lines;
  std::optional<ModuleEnd> end = game.Run([&] {
    ScanPlayers(game.door(), game_file::kPlayers.name, 0,
                [&](int index, const PlayerRecord& record) {
                  char number[8];
                  std::snprintf(number, sizeof number, "%3d", index);
                  std::string pocket = NumText(record.Get(player::PocketMoney));
                  std::string bank = NumText(record.Get(player::BankMoney));
                  std::string line = number;
                  // Colour codes go before the padding, since they would count as characters, and
                  // the line becomes UTF-8 only at the end, when the widths are settled.
                  line += "  " + PadCp437(StripCodes(record.Get(player::Alias)), 20);
                  line += "  " + PadCp437(RankName(record.Get(player::Rank)), 14);
                  line += "  pocket " + RightAligned(pocket, 13);
                  line += "  bank " + RightAligned(bank, 13);
                  line += "  " + DailyFlagsText(record);
                  lines += ForPeople(line) + '\n';
                  return true;
                });
  });
  if (end) {
    io.err << "keldo-admin: " << EndText(*end, game_file::kPlayers.name) << '\n';
    return 1;
  }
  io.out << lines;
  return 0;
}

}  // namespace keldo::admin
