#pragma once

#include <filesystem>
#include <string>

namespace keldo::admin {

/// Writes a small game directory in which the alley can be played: a player file with a few
/// players, the module list naming KELDO.EXE, the door configuration for node 1 (a local
/// session), the maintenance settings and the pictures.  Files that exist are left alone.
/// Returns false with a message in `error` when something cannot be written.
bool WriteDemoGame(const std::filesystem::path& dir, std::string* error);

}  // namespace keldo::admin
