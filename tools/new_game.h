#pragma once

#include <filesystem>
#include <string>

namespace keldo::admin {

/// The most nodes `new-game` writes a configuration for (ZR.1 .. ZR.255).
inline constexpr int kMostNewGameNodes = 255;

/// Writes an empty game into `dir` (created when missing): the player file with no player, the
/// module list naming KELDO.EXE in entry 1, the maintenance settings, an empty partner file, the
/// pictures, the academy files (no player's times; records nobody has beaten yet) and a door
/// configuration ZR.1 .. ZR.<nodes> for a BBS that runs doors on a pseudo-terminal and writes
/// door32.sys, with sign-up and the new day on.  Files that exist are kept (the caller refuses a
/// directory with a player file first).  False with a message in `error` when something cannot
/// be written.
bool WriteNewGame(const std::filesystem::path& dir, int nodes, std::string* error);

/// The door configuration new-game writes for `node`.
std::string NewGameConfig(int node);

}  // namespace keldo::admin
