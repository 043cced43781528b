#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "admin_command.h"
#include "startup/command_line.h"

int main(int argc, char** argv) {
  // A node or a pipe that goes away is an error to report, not a reason to die.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << keldo::VersionText("keldo-admin") << '\n';
    std::cout.flush();
    return std::cout ? 0 : 1;
  }
  keldo::admin::CommandIo io{std::cout, std::cerr};
  int code = keldo::admin::RunAdmin(args, io);
  std::cout.flush();
  return std::cout ? code : 1;
}
