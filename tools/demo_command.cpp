#include "commands.h"
#include "demo_game.h"

namespace keldo::admin {

int RunDemo(const std::vector<std::string>& args, CommandIo& io) {
  std::string error;
  if (!WriteDemoGame(args[0], &error)) {
    io.err << "keldo-admin: " << error << '\n';
    return 1;
  }
  io.out << "Demo game written to " << args[0] << '\n';
  return 0;
}

}  // namespace keldo::admin
