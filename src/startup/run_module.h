#pragma once

#include <string>
#include <vector>

namespace keldo {

class Platform;

/// Runs one whole visit to the alley with the seven command-line parameters `params` (without
/// the program name) and returns the exit code.  Every way out passes through the exit chain:
/// the module's exit procedure once start-up has installed it, then the door's exit step.
int RunModule(const std::vector<std::string>& params, Platform& platform);

}  // namespace keldo
