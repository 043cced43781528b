#pragma once

#include <string>
#include <vector>

namespace keldo {

class Platform;

/// Runs one whole visit to the alley with the command-line arguments `args` (without the
/// program name: the seven parameters, or --dropfile PATH, and the options of
/// startup/command_line.h) and returns the exit code.  Every way out passes through the exit chain:
/// the module's exit procedure once start-up has installed it, then the door's exit step.
int RunModule(const std::vector<std::string>& args, Platform& platform);

}  // namespace keldo
