#include <csignal>
#include <string>
#include <vector>

#include "platform/real_platform.h"
#include "startup/run_module.h"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  // Ctrl-C and Ctrl-\ typed by a caller on a line that is still cooked must not end the node:
  // the BBS would get no exit code and the record would not be written back.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);
  std::vector<std::string> params(argv + 1, argv + argc);
  keldo::RealPlatform platform;
  return keldo::RunModule(params, platform);
}
