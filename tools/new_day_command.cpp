/*
 * Starts a new day on request by running ClearDailyFlags over the player file and reporting how
 * many players were cleared. The owner scope is entered before the game directory is checked or
 * opened.
 */
#include "base/game_files.h"
#include "commands.h"
#include "data/daily_flags.h"
#include "game_dir.h"
#include "game_owner.h"
#include "player_update.h"

namespace keldo::admin {

int RunNewDay(const std::vector<std::string>& args, CommandIo& io) {
  OwnerScope owner;  // the locks made meanwhile are the game's user's
  if (!owner.Enter(args[0], io.err)) return 1;
  if (!CheckGameFile(args[0], game_file::kPlayers.name, io.err)) return 1;
  GameDir game(args[0]);
  int cleared = 0;
  // A run that ends early comes back as a ModuleEnd, which becomes an error text and status 1.
  std::optional<ModuleEnd> end = game.Run([&] {
    cleared = UpdatePlayers(game.door(), game_file::kPlayers.name, std::nullopt,
                            [](int, PlayerRecord& record) { return ClearDailyFlags(record); });
  });
  if (end) {
    io.err << "keldo-admin: " << EndText(*end, game_file::kPlayers.name) << '\n';
    return 1;
  }
  io.out << "A new day: the daily flags of " << cleared << (cleared == 1 ? " player" : " players")
         << " cleared.\n";
  return 0;
}

}  // namespace keldo::admin
