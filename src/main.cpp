#include <csignal>
#include <string>
#include <vector>

#include "platform/real_platform.h"
#include "startup/run_module.h"

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> params(argv + 1, argv + argc);
  keldo::RealPlatform platform;
  return keldo::RunModule(params, platform);
}
