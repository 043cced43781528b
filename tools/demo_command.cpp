#include "commands.h"
#include "demo_game.h"
#include "game_owner.h"

namespace keldo::admin {

int RunDemo(const std::vector<std::string>& args, CommandIo& io) {
  OwnerScope owner;  // an existing directory's files become its owner's
  if (!owner.Enter(args[0], io.err)) return 1;
  std::string error;
  if (!WriteDemoGame(args[0], &error)) {
    io.err << "keldo-admin: " << error << '\n';
    return 1;
  }
  io.out << "Demo game written to " << args[0] << '\n';
  return 0;
}

}  // namespace keldo::admin
