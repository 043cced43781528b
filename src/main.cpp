#include <cstdio>
#include <string>
#include <vector>

#include "platform/real_platform.h"
#include "startup/command_line.h"
#include "startup/run_module.h"

int main(int argc, char** argv) {
  std::vector<std::string> params(argv + 1, argv + argc);
  // Asked by a person, answered before anything of a visit is built: no file, no terminal set-up.
  switch (keldo::PeopleRequestOf(params)) {
    case keldo::PeopleRequest::kUsage:
      std::fputs(keldo::UsageText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case keldo::PeopleRequest::kVersion:
      std::puts(keldo::VersionText("keldo").c_str());
      return std::fflush(stdout) == 0 ? 0 : 1;
    case keldo::PeopleRequest::kNone:
      break;
  }
  keldo::RealPlatform platform;
  return keldo::RunModule(params, platform);
}
