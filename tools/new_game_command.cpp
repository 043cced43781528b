#include "arguments.h"
#include "base/game_files.h"
#include "base/text.h"
#include "commands.h"
#include "game_owner.h"
#include "new_game.h"
#include "people_text.h"
#include "platform/files.h"
#include "player_update.h"

namespace keldo::admin {

int RunNewGame(const std::vector<std::string>& args, CommandIo& io) {
  int nodes = 1;
  if (args.size() > 1) {
    std::optional<int64_t> number = args.size() == 3 && args[1] == "--nodes"
                                        ? NumberArgument(args[2], 1, kMostNewGameNodes)
                                        : std::nullopt;
    if (!number) {
      io.err << "keldo-admin: new-game: after DIR only --nodes N (1.." << kMostNewGameNodes
             << ") may follow\n";
      return 2;
    }
    nodes = static_cast<int>(*number);
  }
  const std::filesystem::path dir = args[0];
  OwnerScope owner;  // an existing directory's files become its owner's
  if (!owner.Enter(dir, io.err)) return 1;
  // A game is never written over: its players are in its player file (a link by that name
  // counts too, whatever it points to).
  if (DataDir(dir).Identity(game_file::kPlayers.name)) {
    io.err << "keldo-admin: new-game: " << dir.string() << " holds a player file ("
           << game_file::kPlayers.name << ") already; nothing written\n";
    return 1;
  }
  std::string error;
  if (!WriteNewGame(dir, nodes, &error)) {
    io.err << "keldo-admin: new-game: " << error << '\n';
    return 1;
  }
  io.out << "An empty game written to " << dir.string() << ", with ZR.1"
         << (nodes > 1 ? " .. ZR." + std::to_string(nodes) : std::string()) << " for "
         << (nodes == 1 ? "node 1" : "nodes 1 .. " + std::to_string(nodes))
         << ".  Check it with: keldo-admin check " << dir.string() << '\n';
  return 0;
}

}  // namespace keldo::admin
