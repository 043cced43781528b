#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace keldo {

/// This process as a marker file names it: "<pid> <start> <boot id> <host>", where <start> is
/// the process's start time in clock ticks since boot.  The pid alone is not enough: after a
/// node is killed its pid may be given to another process, and after a reboot every pid is.
std::string OwnProcessIdentity();

/// Whether the process `identity` (as OwnProcessIdentity wrote it) still runs.  False when it
/// names another boot of this machine, a pid that is gone or only a zombie, a pid a later
/// process has taken, or when it is not an identity at all (a node killed while writing it).
/// True for a process of another host, which cannot be looked at from here.
bool ProcessStillRuns(std::string_view identity);

/// What a local process that `identity` names shows of itself, for telling a node of a game
/// from any other process: a node works in its game directory (its current directory).
struct ProcessView {
  long pid = 0;
  std::string command;           // its program's name as the kernel keeps it; "" when not known
  std::optional<bool> works_in;  // whether its current directory is the one asked about;
                                 // nullopt when that may not be looked at (another user's)
  std::string where;             // its current directory, when it may be looked at
};
ProcessView ViewProcess(std::string_view identity, const std::filesystem::path& dir);

}  // namespace keldo
